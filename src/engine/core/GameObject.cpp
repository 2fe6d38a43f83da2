/*
 * Keeps the object tree: each parent owns its children and components, while the engine owns the
 * roots. Changes of activity or parent end in refreshActive, which updates the cached
 * activeInHierarchy_ flags down the tree and then lets the engine wake, enable or disable the
 * components. Moving an object passes its ownership through the engine's detach and then to the
 * new parent or the root list.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace eng {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Children first, then our components, so nothing outlives what it points at.
  children_.clear();
  components_.clear();
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    engine_.log().warning("Layer " + std::to_string(layer) + " out of range 0..31 for '" + name_ + "'");
    return false;
  }
  layer_ = layer;
  return true;
}

void GameObject::setLayerRecursively(int layer) {
  // A bad layer stops here, so it is logged once and not again for every descendant.
  if (!setLayer(layer)) return;
  for (auto& c : children_) c->setLayerRecursively(layer);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root counts as having an active parent.
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
  // The whole subtree flips before any callback, so an onEnable sees the
  // children shown with it (and may start their routines) and an onDisable
  // sees them hidden.
  std::vector<Ref<GameObject>> changed;
  markActive(parentActive, changed);
  for (auto& r : changed) {
    GameObject* o = r.get();  // a callback may have destroyed it
    if (!o) continue;
    // Index loop: a callback may add components.
    for (size_t i = 0; i < o->components_.size(); ++i) engine_.refreshComponent(*o->components_[i]);
  }
}

// Stops where the flag does not change: everything below already agrees with it. Parents enter the
// list before their children, so their callbacks run first.
void GameObject::markActive(bool parentActive, std::vector<Ref<GameObject>>& changed) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  changed.emplace_back(this);
  for (auto& c : children_) c->markActive(now, changed);
}

void GameObject::attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  // Comes last because outside a build scope it can call awake at once, which needs the owner and
  // the component list in place.
  engine_.registerComponent(ref);
}

bool GameObject::isAncestorOf(const GameObject& other) const {
  for (const GameObject* p = other.parent_; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  if (newParent == this || (newParent && isAncestorOf(*newParent))) {
    engine_.log().warning("Cannot parent '" + name_ + "' under its own descendant");
    return;
  }
  Vec3 wp{}, ws{};
  Quat wr{};
  // Read before detaching, while the old parent still shapes the world placement.
  if (keepWorld) {
    wp = transform_.position();
    wr = transform_.rotation();
    ws = transform_.lossyScale();
  }
  std::unique_ptr<GameObject> self = engine_.detach(*this);
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
  } else {
    engine_.adoptRoot(std::move(self));
  }
  transform_.invalidateWorld();
  if (keepWorld) {
    transform_.setPosition(wp);
    transform_.setRotation(wr);
    Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3(1.f);
    // World scale 2 under a parent scale of 4 gives local 0.5; on an axis where the parent is 0,
    // the world value is used as it is.
    auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : a; };
    transform_.setLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
  }
  markMoved();
  // Left to the end so that callbacks see the new parent and placement.
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Matches one path segment per level, starting at the direct children. When several share a name,
// a branch that fails falls through to the next one.
GameObject* GameObject::find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto& c : children_) {
    if (c->name_ != head) continue;
    if (slash == std::string_view::npos) return c.get();
    if (GameObject* r = c->find(path.substr(slash + 1))) return r;
  }
  return nullptr;
}

int GameObject::siblingIndex() const {
  if (!parent_) return -1;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::setSiblingIndex(int index) {
  if (!parent_) {
    engine_.log().warning("'" + name_ + "' is a root; roots keep their creation order");
    return;
  }
  auto& list = parent_->children_;
  int last = static_cast<int>(list.size()) - 1;
  if (index < 0 || index > last) {
    engine_.log().warning("Sibling index " + std::to_string(index) + " for '" + name_ + "' is outside 0.." +
                          std::to_string(last) + "; clamped");
    index = std::clamp(index, 0, last);
  }
  auto from = list.begin() + siblingIndex();
  auto to = list.begin() + index;
  // Rotation shifts only the objects in between: in A B C D, moving 0 to 2 gives B C A D, and
  // moving 3 to 1 gives A D B C.
  if (from < to)
    std::rotate(from, from + 1, to + 1);
  else
    std::rotate(to, from, from + 1);
}

// Only the root's id counts, so a child's own sceneId_ may be stale.
int GameObject::sceneId() const {
  const GameObject* r = this;
  while (r->parent_) r = r->parent_;
  return r->sceneId_;
}

void GameObject::markMoved() { engine_.noteMoved(); }

}  // namespace eng
