// The display editor's arrange commands: the selected objects lined up by an
// edge or centre, matched in width or height, and spaced evenly, wider,
// closer or with no gap. Lines take part in the alignments by their end
// points (keeping their length and direction) and in nothing else.
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <map>

#include "displays/display_editor_mouse.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_document.h"
#include "ui/twip_canvas.h"

namespace {

constexpr double kSpacingStep = 60.0;
constexpr double kLeastGap = 1.0;

bool isLine(const DisplayObjectRecord& o) { return o.ControlName == QLatin1String("Line"); }

int whole(double v) { return static_cast<int>(std::lround(v)); }

// The screen in twips: where the smallest centre or measure starts its search.
QSize screenTwips() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize px = screen ? screen->geometry().size() : QSize(1920, 1080);
  return {px.width() * ui::kTwipsPerPixel, px.height() * ui::kTwipsPerPixel};
}

using Objects = std::vector<DisplayObjectRecord*>;

Objects nonLines(const Objects& all) {
  Objects out;
  for (DisplayObjectRecord* o : all)
    if (!isLine(*o)) out.push_back(o);
  return out;
}

// One direction of an object: a line's two ends on it, else its box's start and extent.
struct Axis {
  int DisplayObjectRecord::*end1;
  int DisplayObjectRecord::*end2;
  int DisplayObjectRecord::*start;
  int DisplayObjectRecord::*extent;
};
constexpr Axis kAcross{&DisplayObjectRecord::X1, &DisplayObjectRecord::X2, &DisplayObjectRecord::Left,
                       &DisplayObjectRecord::Width};
constexpr Axis kDown{&DisplayObjectRecord::Y1, &DisplayObjectRecord::Y2, &DisplayObjectRecord::Top,
                     &DisplayObjectRecord::Height};

int nearEdge(const DisplayObjectRecord& o, const Axis& a) { return isLine(o) ? o.*a.end1 : o.*a.start; }
int farEdge(const DisplayObjectRecord& o, const Axis& a) { return isLine(o) ? o.*a.end2 : o.*a.start + o.*a.extent; }

// Every object's near edge on the nearest of them; a line keeps its length.
void alignNearEdges(const Objects& sel, const Axis& a) {
  int ref = nearEdge(*sel.front(), a);
  for (const DisplayObjectRecord* o : sel) ref = std::min(ref, nearEdge(*o, a));
  for (DisplayObjectRecord* o : sel) {
    if (isLine(*o)) {
      o->*a.end2 = ref + (o->*a.end2 - o->*a.end1);
      o->*a.end1 = ref;
    } else {
      o->*a.start = ref;
    }
  }
}

// Every object's far edge on the farthest of them (and of `from`); a line keeps its length.
void alignFarEdges(const Objects& sel, const Axis& a, int from) {
  int ref = from;
  for (const DisplayObjectRecord* o : sel) ref = std::max(ref, farEdge(*o, a));
  for (DisplayObjectRecord* o : sel) {
    if (isLine(*o)) {
      o->*a.end1 = ref - (o->*a.end2 - o->*a.end1);
      o->*a.end2 = ref;
    } else {
      o->*a.start = ref - o->*a.extent;
    }
  }
}

// false: too few objects, nothing changed.
bool alignLefts(const Objects& sel) {
  if (sel.size() < 2) return false;
  alignNearEdges(sel, kAcross);
  return true;
}

bool alignCenters(const Objects& sel) {
  if (sel.size() < 2) return false;
  const auto centre = [](const DisplayObjectRecord* o) {
    return isLine(*o) ? o->X1 + (o->X2 - o->X1) / 2.0 : o->Left + o->Width / 2.0;
  };
  double ref = screenTwips().width();
  for (const DisplayObjectRecord* o : sel) ref = std::min(ref, centre(o));
  for (DisplayObjectRecord* o : sel) {
    if (isLine(*o)) {
      const int length = o->X2 - o->X1;
      o->X1 = whole(ref - length / 2.0);
      o->X2 = o->X1 + length;
    } else {
      o->Left = whole(ref - o->Width / 2.0);
    }
  }
  return true;
}

bool alignRights(const Objects& sel) {
  if (sel.size() < 2) return false;
  alignFarEdges(sel, kAcross, 0);
  return true;
}

bool alignTops(const Objects& sel) {
  if (sel.empty()) return false;
  alignNearEdges(sel, kDown);
  return true;
}

bool alignMiddles(const Objects& sel) {
  if (sel.empty()) return false;
  const Objects boxes = nonLines(sel);
  if (boxes.empty()) return true;
  double ref = boxes.front()->Top + boxes.front()->Height / 2.0;
  for (const DisplayObjectRecord* o : boxes) ref = std::min(ref, o->Top + o->Height / 2.0);
  for (DisplayObjectRecord* o : boxes) o->Top = whole(ref - o->Height / 2.0);
  return true;
}

bool alignBottoms(const Objects& sel) {
  if (sel.empty()) return false;
  alignFarEdges(sel, kDown, farEdge(*sel.front(), kDown));
  return true;
}

// Width or height of every object that is not a line matched to the
// largest or smallest of them; lines are never resized.
bool matchSize(const Objects& sel, bool width, bool largest) {
  if (sel.size() < 2) return false;
  const Objects boxes = nonLines(sel);
  if (boxes.size() < 2) return false;
  const auto measure = [width](const DisplayObjectRecord* o) { return width ? o->Width : o->Height; };
  const QSize screen = screenTwips();
  int ref = largest ? 0 : (width ? screen.width() : screen.height());
  for (const DisplayObjectRecord* o : boxes) ref = largest ? std::max(ref, measure(o)) : std::min(ref, measure(o));
  for (DisplayObjectRecord* o : boxes) (width ? o->Width : o->Height) = ref;
  return true;
}

enum class Spacing { Equal, Increase, Decrease, Remove };

// The objects that are not lines in the order of their tops (or lefts), the
// earlier selected first among equals, spaced as `how` asks.
bool space(const Objects& sel, bool vertical, Spacing how) {
  if (sel.size() < 2) return false;
  const Objects boxes = nonLines(sel);
  if (boxes.size() < 2) return false;
  const auto pos = [vertical](DisplayObjectRecord* o) -> int& { return vertical ? o->Top : o->Left; };
  const auto extent = [vertical](const DisplayObjectRecord* o) { return vertical ? o->Height : o->Width; };
  Objects order = boxes;
  std::stable_sort(order.begin(), order.end(),
                   [&](DisplayObjectRecord* a, DisplayObjectRecord* b) { return whole(pos(a)) < whole(pos(b)); });
  const size_t n = order.size();
  switch (how) {
    case Spacing::Equal: {
      double sum = 0;
      for (const DisplayObjectRecord* o : order) sum += extent(o);
      // The span ends at the last one in the order, which need not reach furthest.
      const double span = pos(order.back()) + extent(order.back()) - pos(order.front());
      const double gap = std::max(kLeastGap, (span - sum) / static_cast<double>(n - 1));
      double at = pos(order.front());
      for (size_t k = 0; k + 1 < n; ++k) {
        at += extent(order[k]) + gap;
        pos(order[k + 1]) = whole(at);
      }
      break;
    }
    case Spacing::Increase:
    case Spacing::Decrease: {
      const double step = how == Spacing::Increase ? kSpacingStep : -kSpacingStep;
      for (size_t k = 1; k < n; ++k) pos(order[k]) += whole(step * static_cast<double>(k));
      break;
    }
    case Spacing::Remove:
      for (size_t k = 0; k + 1 < n; ++k) pos(order[k + 1]) = pos(order[k]) + extent(order[k]);
      break;
  }
  return true;
}

}  // namespace

bool DisplayEditorMouse::ArrangeSelection(const QString& commandKey) {
  Objects sel;
  for (const QString& k : mSelectedControls)
    if (DisplayObjectRecord* o = record(k)) sel.push_back(o);
  using Command = bool (*)(const Objects&);
  static const std::map<QString, Command> commands = {
      {QStringLiteral("Left"), alignLefts},
      {QStringLiteral("Center"), alignCenters},
      {QStringLiteral("Right"), alignRights},
      {QStringLiteral("Top"), alignTops},
      {QStringLiteral("Middle"), alignMiddles},
      {QStringLiteral("Bottom"), alignBottoms},
      {QStringLiteral("Widest"), [](const Objects& s) { return matchSize(s, true, true); }},
      {QStringLiteral("Narrowest"), [](const Objects& s) { return matchSize(s, true, false); }},
      {QStringLiteral("Tallest"), [](const Objects& s) { return matchSize(s, false, true); }},
      {QStringLiteral("Shortest"), [](const Objects& s) { return matchSize(s, false, false); }},
      {QStringLiteral("Vequal"), [](const Objects& s) { return space(s, true, Spacing::Equal); }},
      {QStringLiteral("Vincrease"), [](const Objects& s) { return space(s, true, Spacing::Increase); }},
      {QStringLiteral("Vdecrease"), [](const Objects& s) { return space(s, true, Spacing::Decrease); }},
      {QStringLiteral("Vremove"), [](const Objects& s) { return space(s, true, Spacing::Remove); }},
      {QStringLiteral("Hequal"), [](const Objects& s) { return space(s, false, Spacing::Equal); }},
      {QStringLiteral("Hincrease"), [](const Objects& s) { return space(s, false, Spacing::Increase); }},
      {QStringLiteral("Hdecrease"), [](const Objects& s) { return space(s, false, Spacing::Decrease); }},
      {QStringLiteral("Hremove"), [](const Objects& s) { return space(s, false, Spacing::Remove); }},
  };
  const auto command = commands.find(commandKey);
  if (command == commands.end()) return false;
  if (command->second(sel)) {
    // Every object taking part is written back and shown where it is now.
    for (DisplayObjectRecord* o : sel) applyGeometry(*o);
    window_.mDisplayChanged() = true;
  }
  return true;
}

void DisplayEditorMouse::ShowSelectionSizers() {
  if (window_.DisplayMode() != 2) return;
  if (!mSelectedControls.isEmpty()) {
    mCurrentObject = mSelectedControls.back();
    recordAnchor(mCurrentObject);
  }
  RefreshSelectionSizers();
  if (geometryChanged) geometryChanged();
}
