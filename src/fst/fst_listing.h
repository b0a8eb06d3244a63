// Where the FST compiler and decoder write their listings: runs of text in
// black, red (errors) or amber (warnings: the step compiles, but not quite
// as typed). The editor window shows them in its output pane; a hidden
// editor, printing and the tests keep them as text.
#pragma once

#include <QString>
#include <vector>

class QTextEdit;
class QColor;

namespace fst {

enum class ListingColour { Black, Red, Amber };
// The pane's colour of an amber run.
extern const QColor kWarningColour;

class FstListingSink {
 public:
  virtual ~FstListingSink() = default;
  virtual void clear() = 0;
  // Appends a run; line ends are CR LF as the listing is laid out.
  virtual void append(const QString& text, ListingColour colour = ListingColour::Black) = 0;
  virtual void scrollToEnd() {}
};

// A listing kept as its runs.
class FstListingText : public FstListingSink {
 public:
  struct Run {
    QString text;
    ListingColour colour = ListingColour::Black;
  };
  void clear() override { runs_.clear(); }
  void append(const QString& text, ListingColour colour = ListingColour::Black) override;
  const std::vector<Run>& runs() const { return runs_; }
  // The whole listing, and the runs of one colour joined.
  QString text() const;
  QString text(ListingColour colour) const;

 private:
  std::vector<Run> runs_;
};

// The editor's output pane: each run appended at the end in its colour.
class FstListingPane : public FstListingSink {
 public:
  explicit FstListingPane(QTextEdit* pane) : pane_(pane) {}
  void clear() override;
  void append(const QString& text, ListingColour colour = ListingColour::Black) override;
  void scrollToEnd() override;

 private:
  QTextEdit* pane_;
};

}  // namespace fst
