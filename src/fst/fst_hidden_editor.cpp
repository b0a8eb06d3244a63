// A hidden FST editor for one view.
#include "fst/fst_hidden_editor.h"

#include "fst/frm_fst_editor.h"
#include "fst/fst_editor_model.h"

#include <QCoreApplication>
#include <QPointer>

namespace fst {

namespace {

// Each object owns one frmFstEditor, set up for a view, and forwards the text and recompile calls
// to it. Once that window is gone, the calls answer with an empty string or false instead of
// reaching it.
class HiddenFstEditor : public FstEditorService {
 public:
  explicit HiddenFstEditor(const std::shared_ptr<clsView>& view) : editor_(new frmFstEditor) {
    editor_->mParentView = view;
    editor_->Setup(false);
  }
  ~HiddenFstEditor() override {
    if (!editor_) return;
    // Its pages were never the user's work: no save question.
    for (int i = 0; i < kFstPageCount; ++i) editor_->model().page(i).changed = false;
    // When Unload returns false the window is deleted here instead, so it does not outlive this
    // object.
    if (!editor_->Unload()) delete editor_.data();
  }

  QString GetFstText(qint16 n, const QByteArray& code, qint32 size) override {
    return editor_ ? editor_->GetFstText(n, code, size) : QString();
  }
  bool RecompileFst(qint16 n, const QString& text, QByteArray& code) override {
    return editor_ && editor_->RecompileFst(n, text, code);
  }

 private:
  // Turns null if the window is destroyed elsewhere, hence the tests before the later uses.
  QPointer<frmFstEditor> editor_;
};

}  // namespace

HiddenFstEditorMaker hiddenFstEditorMaker() {
  return [](const std::shared_ptr<clsView>& view) -> std::shared_ptr<FstEditorService> {
    return std::make_shared<HiddenFstEditor>(view);
  };
}

}  // namespace fst
