// A program-wide value given a context slot of its own outside the typed
// objects: the scan of context slots refuses it.
int& gStrayCounter() {
  struct Slot {
    using Value = int;
  };
  return app::slot<Slot>();
}
