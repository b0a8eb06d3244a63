// The test side of user displays: a document on the shipped catalogue, the
// objects a display editor makes, and the byte image of a display file.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <memory>

#include "displays/display_catalogue.h"
#include "displays/user_display_document.h"
#include "displays/user_display_file.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/test_databases.h"

namespace displaytest {

inline std::shared_ptr<const DisplayCatalogue> catalogue() {
  // Function-local static: the database is loaded on the first call only, and later calls in the
  // process share the same const catalogue.
  static const std::shared_ptr<const DisplayCatalogue> c =
      DisplayCatalogue::LoadObjectPropertyDefs(testdb::builtDatabase(QStringLiteral("display.mdb")));
  return c;
}

// An object as the editor creates it: its catalogue defaults, then the values given.
inline DisplayObjectRecord& addObject(UserDisplayDocument& doc, const QString& controlName, const QString& container,
                                      int left, int top, int width, int height,
                                      const QList<QPair<QString, QString>>& values = {}) {
  // Slot 0 is the canvas, so in a new document the count is 1 and the first object added gets
  // number 1.
  const int n = doc.mObjectCount;
  DisplayObjectRecord& o = doc.objectAt(n);
  o = DisplayObjectRecord{};
  o.ObjectNumber = static_cast<qint16>(n);
  o.ControlName = controlName;
  o.ControlIndex = controlName == QLatin1String("TabControl") ? 0 : doc.loadNextControl(controlName);
  // An empty container puts the object on the canvas; otherwise pass the key() of an object added
  // earlier, such as a frame.
  o.ContainerKey = container.isEmpty() ? ObjectKey(displayctl::kCanvas, 0) : container;
  o.Left = left, o.Top = top, o.Width = width, o.Height = height;
  // The lookup answers nothing for each property. This must run before the given values are set,
  // or it could overwrite them.
  doc.fillProperties(o, [](const QString&) { return std::optional<QString>(); });
  for (const auto& [code, value] : values) o.Values.set(code, value);
  // Read after the values are set, so a Label given Caption "Inside" has that as its ObjectText.
  o.ObjectText = o.Values.value(controlName == QLatin1String("TextBox") ? QStringLiteral("Text") : QStringLiteral("Caption"));
  // The key needs ControlName and ControlIndex, both set above: the first Label is filed as
  // "Label|1".
  doc.mObjectIds.insert(o.key(), n);
  if (controlName == QLatin1String("TabControl")) doc.mTabControlObject = static_cast<qint16>(n);
  ++doc.mObjectCount;
  // The record in the document itself, not a copy: callers go on to set its Tag.
  return o;
}

class DisplayFileTest : public ::testing::Test, protected testui::ScriptedServices<> {
  testctx::ScopedTestContext context_;

 protected:
  void SetUp() override { installScriptedServices(); }
  QStringList shown() const { return messages->texts(); }
  std::unique_ptr<UserDisplayDocument> newDocument() { return std::make_unique<UserDisplayDocument>(catalogue()); }
  DisplayDeviceFacts facts(qint16 kivType = 6) {
    DisplayDeviceFacts f;
    f.kivType = kivType;
    return f;
  }
  QByteArray image(const UserDisplayDocument& doc, qint16 kivType = 6, QStringList* warnings = nullptr) {
    return WriteDisplay2(doc, doc.mFormType, facts(kivType), QStringLiteral("3.20A"), 0x01020304, warnings);
  }
  // Reads an image into a fresh document.
  std::unique_ptr<UserDisplayDocument> readBack(const QByteArray& bytes, bool* ok = nullptr, qint16 kivType = 6) {
    // The document is returned even when the read fails, so a test that cares must pass ok. The
    // form type stays in the local and is not handed back.
    auto doc = newDocument();
    qint16 formType = 0;
    const bool r = ReadDisplay2(*doc, bytes, formType, facts(kivType));
    if (ok) *ok = r;
    return doc;
  }
};

}  // namespace displaytest
