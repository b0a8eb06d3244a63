// The FST code of a download: each FST's code from the configuration file,
// compiled again from its stored text for the device (or, without a text,
// the stored code after a question), written with its size, version and
// description in the order the device type needs.
#include "db/connection.h"
#include "formkit/failure_sentence.h"
#include "db/statement.h"
#include "device/kiv_fst_support.h"
#include "dictionary/config_source.h"
#include "fst/fst_text_source.h"
#include "runtime/error.h"
#include "transfer/download_state.h"
#include "transfer/frm_download_config.h"
#include "ui/interaction.h"
#include "transfer/shared_windows.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/file_fst_support.h"
#include "views/views.h"
#include "runtime/line_break.h"
#include "formkit/write_failure.h"

namespace {

using rt::kCrLf;

enum class WriteOrder { Older, Flagship, General, None };

WriteOrder writeOrderOf(qint16 kivType) {
  switch (kivType) {
    case 2:
    case 3:
    case 16:
    case 18: return WriteOrder::Older;
    case 6:
    case 11:
    case 15: return WriteOrder::Flagship;
    case 4:
    case 5:
    case 8:
    case 10:
    case 12:
    case 13: return WriteOrder::General;
    default: return WriteOrder::None;
  }
}

}  // namespace

bool frmDownloadConfiguration::DownloadFstCode(qint16 n, qint16& length, FstSkip& skipped) {
  State& s = *state_;
  try {
    const clsFileData_960* data = s.file ? s.file->fileData() : nullptr;
    if (!data || !data->cnConfigDB || !s.view) return false;
    {
      db::Statement rows(*data->cnConfigDB, QStringLiteral("SELECT COUNT(*) FROM tFST"));
      if (!rows.step() || rows.column(0).toInt() < 1) return false;
    }
    const std::optional<FileFstSupport::StoredFst> stored = FileFstSupport::ReadStoredFst(*data, n);
    if (!stored) return true;

    QByteArray code;
    if (!stored->text.isEmpty()) {
      // The text is compiled for this device by a hidden editor on its view,
      // made when the first FST needs it.
      if (!s.fstEditor) s.fstEditor = makeHiddenFstEditor(s.view);
      FstRecompiler* compiler = dynamic_cast<FstRecompiler*>(s.fstEditor.get());
      if (!compiler || !compiler->RecompileFst(n, stored->text, code)) {
        skipped = FstSkip::CompileErrors;
        ui::msgBox(QStringLiteral("FST ") + QString::number(n) + QStringLiteral(" was not downloaded due to compile errors."),
                   ui::Buttons::OK, ui::Icon::Critical);
        return false;
      }
      // A text edited after the code was read no longer gives that code:
      // the person decides which goes into the device.
      if (!stored->code.isEmpty() && code != stored->code && !s.firmwareUpdate) {
        const QString fst = QString::number(n);
        const ui::Answer answer = ui::msgBox(
            QStringLiteral("The text of FST ") + fst +
                QStringLiteral(" no longer compiles to the code stored with it in the configuration file.") + kCrLf +
                QStringLiteral("Do you want to download FST ") + fst + QStringLiteral(" as compiled from its text?"),
            ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("WARNING"));
        if (answer != ui::Answer::Yes) {
          skipped = FstSkip::Declined;
          return false;
        }
      }
    } else if (!stored->code.isEmpty()) {
      // Code compiled for another device may not run here: the person
      // decides, but for an automatic restore of this device's own save.
      if (!s.firmwareUpdate) {
        const QString fst = QString::number(n);
        const ui::Answer answer = ui::msgBox(
            QStringLiteral("FST ") + fst + QStringLiteral(" could not be recompiled.") + kCrLf +
                QStringLiteral("There is no guarantee that it will run correctly.") + kCrLf +
                QStringLiteral("Do you want to continue downloading FST ") + fst + QStringLiteral("?"),
            ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("WARNING"));
        if (answer != ui::Answer::Yes) {
          skipped = FstSkip::Declined;
          return false;
        }
      }
      code = stored->code;
    } else {
      return false;
    }
    if (code.size() > 0x7FFF) throw rt::Error(rt::kOverflow, QStringLiteral("FST %1 holds %2 code bytes.").arg(n).arg(code.size()));
    const qint16 codeLength = static_cast<qint16>(code.size());

    clsView& view = *s.view;
    // Each write's failure is told in the words it gives (the older road's
    // step that failed, a run-time error); a refusal is the status line's.
    const auto told = [](const rt::Outcome& written) {
      const QString sentence = FormFuncs::failureSentence(written);
      if (!sentence.isEmpty())
        ui::msgBox(sentence, ui::Buttons::OK,
                   written.failure()->kind == rt::FailureKind::Program ? ui::Icon::None : ui::Icon::Warning);
      return written.ok();
    };
    const auto code_ = [&] { return told(KivFstSupport::WriteFstToKiv_(view, n, code)); };
    const auto texts = [&] { return told(KivFstSupport::WriteFstInfo_(view, n, stored->version, stored->description)); };
    const auto size = [&] { return told(KivFstSupport::WriteFstSize_(view, n, codeLength)); };
    bool written = false;
    switch (writeOrderOf(s.kivType)) {
      case WriteOrder::Older:
        written = code_() && texts();
        break;
      case WriteOrder::Flagship:
        written = size() && texts() && code_();
        break;
      case WriteOrder::General: {
        // The FST stops before its code changes.
        TLP_List stop{TLP_Row{16, n, 24, QStringLiteral("0")}};
        written = view.Config() && FormFuncs::tellWriteFailure(view.Config()->SetParameterValues(stop)) == 0 &&
                  code_() && texts() && size();
        break;
      }
      case WriteOrder::None: break;
    }
    length = codeLength;
    // A write the device refused leaves the FST unlike the file's.
    if (!written && writeOrderOf(s.kivType) != WriteOrder::None) skipped = FstSkip::Refused;
    return written;
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(transferwin::frmDownloadConfiguration().toString() + QStringLiteral(" Error "), e),
               ui::Buttons::OK, ui::Icon::None);
    skipped = FstSkip::Error;
    return false;
  }
}
