// Each helper the program defines once, defined here again (lines 4 to 10),
// and the shared ones used as the program uses them (from line 12 on).
namespace {
const QString kCrLf = QStringLiteral("\r\n");
const char kEnd[] = "\r\n";
bool isFlagship(int kivType) { return kivType == 6 || kivType == 11 || kivType == 15; }
const auto flagship = [](int type) { return type == 6 || type == 11 || type == 15; };
constexpr const char* kLabelName = "Label";
const QString kBox = QStringLiteral("TextBox");
static bool isMarlix452(qint16 t) { return t == 2 || t == 16; }

using rt::kCrLf;
const QString& crlf = rt::kCrLf;
constexpr auto& flagshipType = devfamily::isFlagship;
const bool gate = (t == 6 && atLeast(version, kFrom)) || t == 11 || t == 15;
const QString& kOption = controlarray::kOptionButton;
const QString kSlot = ui::typeName(ui::ControlKind::ComboBox);
const QString kOpt = QStringLiteral("optDeviceType");
text += QStringLiteral("\r\n");
}  // namespace
