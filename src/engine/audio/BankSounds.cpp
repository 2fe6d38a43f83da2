/*
 * Turns a bank sound into a mixer clip id by looking up a prefixed name, adding the whole bank
 * when that lookup fails, so callers need no loading step first.
 */
#include "engine/audio/BankSounds.h"

#include <string>

#include "engine/audio/Mixer.h"

namespace eng {

namespace {

// The prefix keeps an effect and a loop of the same name apart in the mixer.
std::string sfxClipName(Sfx s) { return std::string("sfx.") + sfxName(s); }
std::string loopClipName(Loop l) { return std::string("loop.") + loopName(l); }

void loadBank(Mixer& m) {
  const SoundBank& bank = SoundBank::shared();
  for (int i = 0; i < kSfxCount; ++i) m.addClip(sfxClipName(static_cast<Sfx>(i)), bank.sfx[static_cast<size_t>(i)]);
  for (int i = 0; i < kLoopCount; ++i)
    m.addClip(loopClipName(static_cast<Loop>(i)), bank.loops[static_cast<size_t>(i)]);
}

int clipNamed(Mixer& m, const std::string& name) {
  int id = m.clipId(name);
  if (id < 0) {
    loadBank(m);
    // The id stays -1 if the mixer refused that clip as empty.
    id = m.clipId(name);
  }
  return id;
}

}  // namespace

int sfxClip(Mixer& mixer, Sfx sfx) { return clipNamed(mixer, sfxClipName(sfx)); }
int loopClip(Mixer& mixer, Loop loop) { return clipNamed(mixer, loopClipName(loop)); }

void playSfx(Mixer& mixer, Sfx sfx, float gain, float pitch) { mixer.play(sfxClip(mixer, sfx), gain, pitch); }

}  // namespace eng
