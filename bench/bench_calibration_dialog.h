// What the sensor calibration benchmarks share: the simulated device of a
// persona with its event log and a calibration model of its own, and the
// person at the calibration dialog who types each reference, watches a few
// live readings and presses the button.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/timer.h"
#include "bench_persona.h"
#include "sim_event_entries.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace bench {

// A persona's device whose `Calibration` model (made from the device and its
// point store on the simulator's thread) carries out the calibration.
template <class Calibration>
class CalibrationDevice {
 public:
  using Setup = std::function<void(Calibration&)>;

  bool start(const char* benchName, const QString& databases, int baud, const QString& personaName,
             const Setup& setup = {}) {
    return device_.start(benchName, databases, baud, personaName,
                         [this, &setup](kivsim::Device& device, kivsim::PointStore& store) {
                           kivsim::installEventEntryHandlers(device, events_);
                           calibration_ = std::make_unique<Calibration>(device, store);
                           if (setup) setup(*calibration_);
                         });
  }

  std::shared_ptr<clsView> view() const { return device_.online.view; }
  PersonaDevice& device() { return device_; }
  // The events the device logged so far.
  int events() {
    int n = 0;
    device_.simThread.call([&] { n = static_cast<int>(events_.entries().size()); });
    return n;
  }
  void stop() {
    device_.stop([this] { calibration_.reset(); });
  }

 private:
  PersonaDevice device_;
  kivsim::EventEntries events_;
  std::unique_ptr<Calibration> calibration_;
};

// The person at a calibration dialog: every 3 s, once `ready` says the
// dialog waits for the person, types the next of `references` into the
// dialog's first text box and presses the action button (`press(false)`);
// after the last reference, presses Done (`press(true)`).
class DialogPerson {
 public:
  DialogPerson(std::function<ui::Form*()> form, std::function<bool()> ready, QStringList references,
               std::function<void(bool done)> press)
      : form_(std::move(form)), ready_(std::move(ready)), references_(std::move(references)), press_(std::move(press)) {
    timer_.setInterval(3000);
    timer_.onTimeout = [this] {
      ui::Form* f = form_();
      if (!f || !f->isVisible() || !ready_()) return;
      const bool done = presses_ >= references_.size();
      if (!done) f->control<ui::TextBox>(QStringLiteral("TextBox"), 0).setText(references_[presses_]);
      ++presses_;
      press_(done);
    };
  }

  void start() { timer_.start(); }
  void stop() { timer_.stop(); }
  int presses() const { return static_cast<int>(presses_); }

 private:
  std::function<ui::Form*()> form_;
  std::function<bool()> ready_;
  QStringList references_;
  std::function<void(bool)> press_;
  app::Timer timer_;
  qsizetype presses_ = 0;
};

}  // namespace bench
