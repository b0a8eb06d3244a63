// Fixture of the download tests: the save fixture's simulated device, whose
// configuration is first saved into a file (as a person saves it), then the
// download window opened on that file against the same device, with the
// person's actions run once the window is shown.
#pragma once

#include <functional>

#include "app/timer.h"
#include "fst/fst_text_source.h"
#include "save_fixture.h"
#include "sim_history_points.h"
#include "sim_refusals.h"
#include "transfer/frm_download_config.h"
#include "transfer/save_configuration.h"
#include "common/press.h"

namespace downloadtest {

class DownloadTest : public savetest::SaveTest {
 public:
  // The device of the persona saved into `file`; the requests and events cleared.
  // `counts` are the device's counts once the persona is set again
  // (startDevice's go before it). `beforeSave` puts what the device holds
  // besides its points (files, displays) before it is identified and saved.
  void prepare(const QString& persona, const std::map<int, int>& counts = {}, const QString& dictionary = {},
               const std::function<void()>& beforeSave = {}) {
    startDevice(persona, counts, dictionary);
    kivsim::installHistoryPointHandlers(*device, *store, historyPoints);
    if (beforeSave) beforeSave();
    fillAndIdentify();
    if (!counts.empty()) {
      for (const auto& [pt, n] : counts) device->setNumPoints(pt, n);
      fillValues();
      // The persona's identification values are set again (the fill wrote
      // over them), then the counts asked for.
      kivsim::applyPersona(*device, *store, *userData, persona_, QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
      for (const auto& [pt, n] : counts) device->setNumPoints(pt, n);
      identifyDevice();
    }
    file = path(QStringLiteral("site.960"));
    ASSERT_EQ(saveConfigurationFile(view, file, SaveCaller::CommandLine), 0)
        << messages->texts().join(QLatin1Char('|')).toStdString();
    settle();
  }

  // Clears what the device and the person saw so far.
  void settle() {
    sim->clearRequests();
    historyPoints.clear();
    events.clear();
    messages->clear();
  }

  // Opens the window on the file; `during` runs once it is shown, then it is
  // closed with its Close button unless it closed itself.
  qint16 download(const std::function<void(frmDownloadConfiguration&)>& during, bool firmwareUpdate = false) {
    auto* form = new frmDownloadConfiguration();
    form->Load();
    form->mFstEditor(fstEditor);
    ui::FormRef<frmDownloadConfiguration> ref(form);
    if (!firmwareUpdate)
      app::singleShot(10, [ref, during] {
        if (ref && during) during(*ref);
        if (ref && !ref->busy()) testui::press(*ref, 1);
      });
    return form->ShowTheForm(view, file, firmwareUpdate);
  }

  // Ticks the items, answers Yes to the output question and presses Download.
  static void tickAndDownload(frmDownloadConfiguration& f, const std::vector<int>& items) {
    for (int i : items) f.item(i)->setValue(1);
    testui::press(f, 0);
  }

  // The points the device was written with whole-point writes, in order, as
  // "type.point" (points from 1; a point's later requests are not repeated).
  QStringList pointWrites() const {
    QStringList out;
    for (const QByteArray& frame : requestsOf(166)) {
      const auto at = [&](int i) { return static_cast<int>(static_cast<std::uint8_t>(frame[i])); };
      if (at(9) != 0) continue;
      out << QStringLiteral("%1.%2").arg(at(6)).arg(at(7) + 1);
    }
    return out;
  }

  QString status(frmDownloadConfiguration& f) const { return f.control<ui::Label>(QStringLiteral("Label"), 3).Caption(); }

  void editFile(const QString& sql) {
    db::Connection cn(file, db::OpenMode::ReadWrite);
    cn.execute(sql);
  }

  // The rows of the list writes (opcode 181) of one point type, in order, as
  // "point.parameter=first value byte" (points from 1), each request's rows
  // ending with "|".
  QStringList listWrites(int pointType) const {
    QStringList out;
    for (const QByteArray& frame : requestsOf(181)) {
      const auto at = [&](qsizetype i) { return static_cast<int>(static_cast<std::uint8_t>(frame[i])); };
      qsizetype pos = 7;
      bool any = false;
      for (int k = 0; k < at(6) && pos + 3 < frame.size(); ++k) {
        const kivsim::ParameterDef* def = store->parameter(at(pos), at(pos + 2));
        if (!def) break;
        if (at(pos) == pointType) {
          out << QStringLiteral("%1.%2=%3").arg(at(pos + 1) + 1).arg(at(pos + 2)).arg(at(pos + 3));
          any = true;
        }
        pos += 3 + def->length;
      }
      if (any) out << QStringLiteral("|");
    }
    return out;
  }

  QString file;
  kivsim::HistoryPoints historyPoints;
  // The hidden FST editor the caller hands the window (none by default).
  std::shared_ptr<FstTextSource> fstEditor;
};

}  // namespace downloadtest
