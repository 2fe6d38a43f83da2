#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Transform.h"

namespace eng {

class Component;
class Engine;

// A node of the scene tree: a name, a layer, an active flag, a transform,
// components and owned children. Created and destroyed through the Engine.
class GameObject : public Tracked {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  Engine& engine() const { return engine_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  // "root/child/leaf" from the scene root.
  std::string path() const;

  int layer() const { return layer_; }
  // Layers are 0..31; anything else is refused with a warning and the layer is kept.
  bool setLayer(int layer);
  void setLayerRecursively(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject& child(size_t i) const { return *children_[i]; }
  // Re-parents this object; keepWorld keeps its world placement, otherwise its
  // local values stay as they are. nullptr makes it a root of the active scene.
  void setParent(GameObject* newParent, bool keepWorld = true);
  bool isAncestorOf(const GameObject& other) const;
  // Direct child by name, or a descendant by a "a/b/c" path.
  GameObject* find(std::string_view path) const;
  int siblingIndex() const;
  // Moves this object among its siblings (UI draws later siblings on top). An
  // index outside 0..count-1 is clamped with a warning; a root keeps its place
  // with a warning, as roots stay in creation order.
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling() { setSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) - 1 : 0); }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // Depth first, this object first.
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool pendingDestroy() const { return pendingDestroy_; }
  int sceneId() const;

  // Called by Transform whenever it changes.
  void markMoved();

 private:
  friend class Engine;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    getComponents(out);
    for (auto& ch : children_) ch->collectInChildren(out, includeInactive);
  }
  void attach(std::unique_ptr<Component> c);
  void refreshActive(bool parentActive);
  void markActive(bool parentActive, std::vector<Ref<GameObject>>& changed);

  Engine& engine_;
  std::string name_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  int sceneId_ = 0;  // meaningful on roots only
  GameObject* parent_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace eng
