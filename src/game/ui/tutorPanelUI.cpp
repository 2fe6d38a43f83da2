#include "game/ui/tutorPanelUI.h"

void tutorPanelUI::ActivateTutor(tutorState) {}
void tutorPanelUI::ActivateWorldTutor(const std::shared_ptr<worldTutorContainer>&) {}
void tutorPanelUI::DeactivateTutor(tutorState) {}
void tutorPanelUI::SetState(tutorState) {}
