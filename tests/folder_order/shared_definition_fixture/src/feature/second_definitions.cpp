// Each helper the program defines once, defined or spelled out here again
// (lines 4 to 20), and the shared ones used as the program uses them (from
// line 22 on).
const QString kCrLf = QStringLiteral("\r\n");
const char kEnd[] = "\r\n";
const QString kLineEnd = QString(QChar(13)) + QChar(10);
text += QLatin1String("\x0d\x0a") + QStringLiteral("\015\012\r\n");
bool isFlagship(int kivType) { return kivType == 6 || kivType == 11 || kivType == 15; }
const auto flagship = [](int type) { return type == 6 || type == 11 || type == 15; };
constexpr const char* kLabelName = "Label";
const QString kBox = QStringLiteral("TextBox");
static bool isMarlix452(qint16 t) { return t == 2 || t == 16; }
bool flagshipType(qint16 t) { return t == 15 || t == 6 || t == 11; }
if (view->KivType() == 10) show();
const bool single = kivType != 2;
const bool line = rawType_ == 15 || rawType_ == 6;
const bool older = t == 4 || t == 3 || t == 2;
out += QChar('\r') + QChar('\n');
joined = lines.join(QStringLiteral("\r\n"));
bytes.append('\r').append('\n');

using rt::kCrLf;
const QString& crlf = rt::kCrLf;
constexpr auto& flagshipType = devfamily::isFlagship;
const bool gate = (devfamily::isKiv960(t) && atLeast(version, kFrom)) || t == 11;
const QString& kOption = controlarray::kOptionButton;
const QString kSlot = ui::typeName(ui::ControlKind::ComboBox);
const QString kOpt = QStringLiteral("optDeviceType");
text += QStringLiteral("FAILED.\r\nTry again.");
const bool options = choice == 2 || choice == 3 || index == 6 || index == 15;
const bool two = type == 2 || type == 3;
const bool none = d.KivType != 0;
const bool mixed = t == 6 || s == 15;
// A comment may show the old test: kivType == 6 || kivType == 15, "\r\n".
shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
