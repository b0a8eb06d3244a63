// The one program context: the program's state that every folder reaches
// (the device link, the view list, the device object) and every service a
// lower folder calls upward, held in one place. Each folder declares the
// slots it owns with its own types; the context keeps them without knowing
// them, so the platform stays below every folder that uses it.
//
// A slot is a type naming its value:
//   struct LinkDialogsSlot { using Value = std::shared_ptr<LinkDialogs>; };
// optionally with `static Value initial()` giving the value a new context
// starts with (otherwise the value's default).
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace app {

class ProgramContext {
 public:
  ProgramContext() = default;
  // Releases the slots newest first, as the program made them, each out of
  // the context before its release runs.
  ~ProgramContext();
  ProgramContext(const ProgramContext&) = delete;
  ProgramContext& operator=(const ProgramContext&) = delete;

  // The slot's value, made on first use.
  template <class Slot>
  typename Slot::Value& get() {
    const void* key = &keyOf<Slot>;
    for (Entry& e : entries_)
      if (e.key == key) return static_cast<Holder<typename Slot::Value>*>(e.holder.get())->value;
    auto holder = std::make_shared<Holder<typename Slot::Value>>(initialOf<Slot>());
    typename Slot::Value& value = holder->value;
    entries_.push_back(Entry{key, std::move(holder)});
    return value;
  }

  // True when the slot has been made in this context.
  template <class Slot>
  bool has() const {
    for (const Entry& e : entries_)
      if (e.key == &keyOf<Slot>) return true;
    return false;
  }

 private:
  // One object per slot type: its address is the slot's key. Not const, so
  // that no compiler option may fold the keys of two slots into one.
  template <class Slot>
  static inline char keyOf = 0;

  template <class Slot>
  static typename Slot::Value initialOf() {
    if constexpr (requires { Slot::initial(); })
      return Slot::initial();
    else
      return typename Slot::Value{};
  }

  template <class V>
  struct Holder {
    explicit Holder(V v) : value(std::move(v)) {}
    V value;
  };
  struct Entry {
    const void* key;
    std::shared_ptr<void> holder;
  };
  std::vector<Entry> entries_;
};

// The context the program runs in now.
ProgramContext& programContext();

// Puts `next` in place of the current context and gives the previous one
// back (a test's scoped context, and its restoring at the end).
std::unique_ptr<ProgramContext> replaceProgramContext(std::unique_ptr<ProgramContext> next);

// The slot's value in the current context.
template <class Slot>
typename Slot::Value& slot() {
  return programContext().get<Slot>();
}

}  // namespace app
