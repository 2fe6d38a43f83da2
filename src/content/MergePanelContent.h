#pragma once
#include "content/GameUi.h"
#include "engine/core/Engine.h"

class gameplaySettingsSO;
class mergePanelUI;

namespace content {

// The 2D garage's board and pictures: registers, under the settings' names
// (replacing what is there), the board of every desk level (a rounded board
// with its cells in rows from the bottom, each with a hidden green ring) and
// every part's picture that the finger can drag. Run after the 3D desk's
// templates are registered.
void registerMergePanelTemplates(eng::Engine& e, const gameplaySettingsSO& gs);

// Hands the merge panel its laid-out pieces: the container, the bike's drop
// point, the trash with its sliding picture and lid, the pool of merge
// flashes and its own hint hand. Registers the templates too.
void setUpMergePanel(eng::Engine& e, const MergePanelLayout& l, mergePanelUI& panel, const gameplaySettingsSO& gs);

}  // namespace content
