#pragma once
// The order the game's components run in each frame — fixed update, update
// and late update alike: lower first, and among equals the order the scene
// built them in. Engine and content components (animators, particles, the
// cameras, the models' little motions) stay at 0, with the views. Why each
// stands where it does:
namespace gameOrder {
// inputManager turns this frame's touches into the taps, holds and drags
// every system below reads, so a tap acts in the frame it lands.
inline constexpr int input = -400;
// The scene's controllers (lobbySystem, raceSystem, racePhysicsSystem) switch
// their states and hand this frame's taps and speeds to what they drive,
// before it moves: a race that starts this frame is ridden this frame.
inline constexpr int control = -300;
// What the controllers drive moves: the lobby road and the desk, the hero's
// race system, the rider of the physics bike (who sets its speed and lean).
inline constexpr int actors = -250;
// The rivals after the hero: their pace and the fights read where the hero is now.
inline constexpr int rivals = -200;
// The physics bike's own suspension, grip and balance act on what its rider
// has just set, in the same fixed step.
inline constexpr int bodies = -150;
// The race track lays its chunks and traffic ahead of where the hero has
// now got to, so nothing is built behind the rider or pops in late.
inline constexpr int world = -100;
// Views show where the actors are (the default of every component).
inline constexpr int views = 0;
// Panels and screens read the frame's settled state: the HUD, the settings
// and welcome-back cards, the frame counter, the screenshot key.
inline constexpr int panels = 100;
// The music and the engine's sound follow the state the frame ended in.
inline constexpr int sound = 200;
}  // namespace gameOrder
