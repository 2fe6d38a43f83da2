#pragma once
// Callbacks bound to one operation of one object. Two are equal when both the
// object and the operation are the same, so a listener can be removed by
// building the same binding again.
#include <any>
#include <cstring>
#include <functional>
#include <string>
#include <typeindex>

template <class... Args>
class BoundCall {
 public:
  BoundCall() = default;

  // obj->method(args...)
  template <class T>
  static BoundCall bind(T* obj, void (T::*method)(Args...)) {
    BoundCall c;
    c.object_ = obj;
    c.method_.assign(reinterpret_cast<const char*>(&method), sizeof(method));
    c.type_ = std::type_index(typeid(method));
    c.fn_ = [obj, method](Args... a) { (obj->*method)(a...); };
    return c;
  }
  // A free function or lambda; equal only to copies of itself.
  static BoundCall fromFunction(std::function<void(Args...)> fn) {
    BoundCall c;
    static int counter = 0;
    c.object_ = nullptr;
    c.method_ = std::to_string(++counter);
    c.fn_ = std::move(fn);
    return c;
  }

  void operator()(Args... a) const {
    if (fn_) fn_(a...);
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool operator==(const BoundCall& o) const {
    return object_ == o.object_ && type_ == o.type_ && method_ == o.method_;
  }
  const void* object() const { return object_; }

 private:
  const void* object_ = nullptr;
  std::string method_;
  std::type_index type_ = std::type_index(typeid(void));
  std::function<void(Args...)> fn_;
};

// A hub listener: one untyped payload.
using GameEvent = BoundCall<const std::any&>;
// A completion callback without arguments (fades, pages, routines, tweens).
using myCallback = BoundCall<>;
// An initialisation or command link of the dependency context.
using MethodLink = BoundCall<>;
