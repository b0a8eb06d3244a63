// A service slot in one line: the slot of an interface T that the program
// context holds by std::shared_ptr under the service name `Name`
// (app/program_context.h tells what a service slot is):
//   std::shared_ptr<LinkDialogs>& dialogs() {
//     return app::serviceWithStandIn<LinkDialogs, "LinkDialogs">();
//   }
// The same T and name anywhere in the program name the same slot.
#pragma once

#include "app/program_context.h"

#include <cstddef>
#include <memory>
#include <typeinfo>

namespace app {

// A service's name as a template argument: service<T, "Name">().
template <std::size_t N>
struct ServiceName {
  constexpr ServiceName(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) name[i] = text[i];
  }
  char name[N]{};
};

// The service slot holding an interface T by std::shared_ptr, empty until the
// program installs its service.
template <class T, ServiceName Name>
struct SharedServiceSlot {
  using Value = std::shared_ptr<T>;
  static const char* service() { return Name.name; }
};

// The same, where a new context starts with a T of its own that does nothing:
// the stand-in is always there to call, and does not count as installed.
template <class T, ServiceName Name>
struct StandInServiceSlot : SharedServiceSlot<T, Name> {
  using Value = std::shared_ptr<T>;
  static bool installed(const Value& v) { return v && typeid(*v) != typeid(T); }
  static Value initial() { return std::make_shared<T>(); }
};

template <class T, ServiceName Name>
std::shared_ptr<T>& service() {
  return slot<SharedServiceSlot<T, Name>>();
}

template <class T, ServiceName Name>
std::shared_ptr<T>& serviceWithStandIn() {
  return slot<StandInServiceSlot<T, Name>>();
}

}  // namespace app
