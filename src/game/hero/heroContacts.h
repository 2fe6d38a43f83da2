#pragma once
// The two decisions behind the hero's race contacts, kept apart from the
// objects they act on: what the other collider is, told by its physics
// layer, and how a touch with a traffic car plays out.

// What touched the hero's trigger.
enum class heroContact { other, rival, nitro, money, car };
heroContact heroContactOfLayer(int layer);

enum class carContact {
  ignored,       // the car is already being hit
  fromBehind,    // the car ran into the hero: only the car reacts
  heroHeadOn,    // the hero ran into an oncoming car: thrown back
  heroRearEnd,   // the hero ran into the back of a car going its way
};
// `carLead` is how far the car's body is ahead of the hero's along the road
// (carView::LeadOver). A car level with the hero counts as run into by the hero.
carContact judgeCarContact(bool carInKill, float carLead, bool carBackMove);
