// One tick of a calibration form's live-value timer.
#pragma once

#include <functional>

namespace ui {
class Form;
}

// Runs `read` with the hourglass shown and `busy` set, then hands the
// waiting events their turn and clears `busy`. False when the form was
// closed meanwhile: then nothing of it is touched again.
bool runLiveValueTick(ui::Form& form, bool& busy, const std::function<void()>& read);
