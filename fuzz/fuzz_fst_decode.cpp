// Fuzz target: the FST decoder. Arbitrary code is decoded onto an editor
// page of a device of each FST device group (an older controller online
// with its memory map, the flagship series, the general group), with point
// references as names or as numbers. Code read from a device or a file must
// end in steps or in the decoder's reported stop, never in a crash, a read
// past the code or an endless walk.
//
// Input: byte 0 chooses the device, byte 1 how point references show; the
// rest is the code.
#include "fuzz_link_common.h"

#include "device/kiv_memory_map.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/options.h"
#include "fst/fst_code.h"
#include "fst/fst_commands.h"
#include "fst/fst_compiler.h"
#include "fst/fst_decoder.h"
#include "fst/fst_editor_model.h"
#include "fst/fst_legacy_names.h"
#include "fst/fst_listing.h"
#include "sim_memory.h"

#include <vector>

namespace {

struct Target {
  kivsim::Simulator sim{240, 240};
  std::unique_ptr<kivsim::Device> device;
  kivsim::PointStore store;
  kivsim::UserData userData;
  kivsim::MemoryImage memory;
  std::shared_ptr<clsKivData> data;
  std::shared_ptr<clsKiv> kiv;
  std::shared_ptr<clsView> view;
  std::unique_ptr<fst::FstEditorModel> model;
  std::unique_ptr<clsKivMem> kivMem;
  std::unique_ptr<fst::FstExtraParameters> extra;
};

struct Targets {
  fst::FstCommandTable commands;
  std::vector<std::unique_ptr<Target>> devices;
};

Targets& targets() {
  static Targets* all = [] {
    fuzzing::setUp();
    auto* t = new Targets;
    t->commands = fst::FstCommandTable::load(gcnKivDB());
    app::session().setUserName(QStringLiteral("LOI"));
    app::session().setPassword(QStringLiteral("1000"));
    app::session().setAccessLevel(3);
    for (const char* name : {"452", "960", "237"}) {
      auto d = std::make_unique<Target>();
      const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(name));
      if (!p) fuzzlink::fail("no persona");
      d->device = std::make_unique<kivsim::Device>(d->sim, p->reportedType);
      d->device->addOperator({QStringLiteral("LOI"), QStringLiteral("1000"), 5});
      kivsim::applyPersona(*d->device, d->store, d->userData, *p, QDir(fuzzing::folder()).filePath(QStringLiteral("kiv.mdb")));
      d->device->setNumPoints(6, 2);
      d->memory.setTableStart(0x00200000, 0x00300000, {{6, 2, 300, 0x6000}, {7, 2, 400, 0x7000}, {10, 2, 300, 0x8000}});
      kivsim::installMemoryHandlers(*d->device, d->memory);
      if (!fuzzlink::connectTo(d->sim)) fuzzlink::fail("cannot reach the simulated device");
      d->data = std::make_shared<clsKivData>();
      d->kiv = std::make_shared<clsKiv>();
      bool identified = false;
      d->view = fuzzlink::identify(d->kiv, d->data, &identified);
      if (!identified) fuzzlink::fail(qPrintable(fuzzing::messages().texts().join(QLatin1Char('|'))));
      // The editor's state for the view, as its set-up makes it.
      fst::FstEditorFacts facts;
      facts.kivType = d->view->KivType();
      facts.viewType = d->view->ViewType();
      facts.fstCount = 2;
      d->model = std::make_unique<fst::FstEditorModel>(t->commands);
      d->model->Setup(facts);
      if (fst::IsOlderController(facts.kivType)) {
        d->kivMem = std::make_unique<clsKivMem>();
        if (!d->kivMem->ReadTableStartDef(d->view.get())) fuzzlink::fail("no memory map");
      }
      d->extra = std::make_unique<fst::FstExtraParameters>(*d->view, d->kivMem.get());
      if (d->kivMem) d->extra->Setup();
      t->devices.push_back(std::move(d));
    }
    fuzzing::endInput();
    return t;
  }();
  return *all;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)targets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Targets& all = targets();
  Target& d = *all.devices[data[0] % all.devices.size()];
  app::options().setDisplayTlp((data[1] & 1) ? 1 : 2);
  const QByteArray code(reinterpret_cast<const char*>(data + 2),
                        static_cast<qsizetype>(std::min<std::size_t>(size - 2, fst::kMaxCodeOffset)));
  try {
    d.model->erase(0, false);
    fst::FstListingText listing;
    (void)fst::DisplayFst(*d.model, 0, fst::FstTarget{*d.view, d.kivMem.get(), d.extra.get()}, listing, 1, code,
                          static_cast<qint16>(code.size()));
    // Every step offset lies inside the code.
    for (int r = 1; r <= d.model->MaxFstSteps(); ++r) {
      const qint16 offset = d.model->StepOffset(r);
      if (offset < -1 || offset >= std::max<qsizetype>(code.size(), 1)) std::abort();
    }
  } catch (const rt::Error&) {
    // A reported failure is a sound end for damaged code.
  }
  fuzzing::endInput();
  return 0;
}
