// The one program context: the program's state that every folder reaches
// (the device link, the view list, the device object), the typed objects of
// program-wide values (the session, the files, the options, the link's state:
// app/program_session.h, app/program_files.h, app/program_options.h,
// app/link_state.h) and every service a lower folder calls upward, held in
// one place. Each folder declares the slots it owns with its own types; the
// context keeps them without knowing them, so the platform stays below every
// folder that uses it. A slot outside the typed objects holds an object or a
// service by std::shared_ptr or std::unique_ptr; a plain value goes into one
// of the typed objects (a scan of the sources keeps this).
//
// A slot is a type naming its value:
//   struct LinkDialogsSlot { using Value = std::shared_ptr<LinkDialogs>; };
// optionally with `static Value initial()` giving the value a new context
// starts with (otherwise the value's default).
//
// A service slot, one through which a lower folder calls the program above
// it, names itself as well:
//   static const char* service() { return "LinkDialogs"; }
// and, when its initial value is a stand-in that does nothing, tells the
// stand-in from an installed service with `static bool installed(const Value&)`
// (otherwise a value is installed when it converts to true). The program fills
// every service slot before its main window runs; serviceSlots() lists them all.
#pragma once

#include <QtGlobal>

#include <memory>
#include <utility>
#include <vector>

namespace app {

class ProgramContext;

// A service slot of the program, and whether a context holds the program's
// service in it (a slot not yet made is made, with its initial value, first).
struct ServiceSlot {
  const char* name;
  bool (*installedIn)(ProgramContext&);
};

// Every service slot of the program, each entered once when the program
// starts; the order is not defined.
const std::vector<ServiceSlot>& serviceSlots();

namespace detail {
bool enterServiceSlot(const ServiceSlot& slot);
}

class ProgramContext {
 public:
  ProgramContext() = default;
  // Releases the slots newest first, as the program made them, each out of
  // the context before its release runs.
  ~ProgramContext();
  Q_DISABLE_COPY(ProgramContext)

  // The slot's value, made on first use.
  template <class Slot>
  typename Slot::Value& get() {
    if constexpr (requires { Slot::service(); }) (void)&serviceEntered<Slot>;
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

  // Entered in the program's list of service slots when the program starts,
  // for each service slot that the program reaches through get().
  template <class Slot>
  static bool installedIn(ProgramContext& context) {
    const typename Slot::Value& value = context.get<Slot>();
    if constexpr (requires { Slot::installed(value); })
      return Slot::installed(value);
    else
      return static_cast<bool>(value);
  }
  template <class Slot>
  static inline const bool serviceEntered = detail::enterServiceSlot(ServiceSlot{Slot::service(), &installedIn<Slot>});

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
