// PartMap: the parts an object is made of, held by type, one of each, found
// the way the program context finds its slots (the address of one object per
// type is the key). An object that answers a feature holds the feature as a
// part rather than deriving from it, so that each feature keeps its own state
// in its own small class and a caller asks for it by type:
//   data.parts().make<LogSizes>();
//   LogSizes* sizes = data.parts().find<LogSizes>();  // null when none is held
#pragma once

#include <QtGlobal>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace app {

class PartMap {
 public:
  PartMap() = default;
  Q_DISABLE_COPY(PartMap)
  // Lets the parts go newest first, as an object lets its members go.
  ~PartMap() {
    while (!entries_.empty()) entries_.pop_back();
  }

  // The part held as T, or null when none is.
  template <class T>
  T* find() const {
    const void* key = &keyOf<std::remove_const_t<T>>;
    for (const Entry& e : entries_)
      if (e.key == key) return static_cast<T*>(e.part.get());
    return nullptr;
  }

  // Holds `part` as the part T, in place of one held before.
  template <class T, class Part>
  T& hold(std::shared_ptr<Part> part) {
    static_assert(std::is_base_of_v<T, Part>, "a part is held as itself or as an interface it implements");
    T& held = *part;
    std::shared_ptr<void> erased(part, static_cast<void*>(&held));
    const void* key = &keyOf<T>;
    for (Entry& e : entries_)
      if (e.key == key) {
        e.part = std::move(erased);
        return held;
      }
    entries_.push_back(Entry{key, std::move(erased)});
    return held;
  }

  // Makes a T from the arguments and holds it as the part T.
  template <class T, class... Args>
  T& make(Args&&... args) {
    return hold<T>(std::make_shared<T>(std::forward<Args>(args)...));
  }

 private:
  // One object per part type: its address is the key. Not const, so that no
  // compiler option may fold the keys of two types into one.
  template <class T>
  static inline char keyOf = 0;

  struct Entry {
    const void* key;
    std::shared_ptr<void> part;
  };
  std::vector<Entry> entries_;
};

}  // namespace app
