// The baud rate the program has set on a simulated serial line: read from the
// pseudo-terminal's settings, which the master and slave ends share.
#include "sim_link.h"

#include <termios.h>

namespace kivsim::detail {
namespace {

struct RateCode {
  speed_t code;
  int rate;
};

constexpr RateCode kRates[] = {
    {B50, 50},       {B75, 75},       {B110, 110},     {B134, 134},       {B150, 150},       {B200, 200},
    {B300, 300},     {B600, 600},     {B1200, 1200},   {B1800, 1800},     {B2400, 2400},     {B4800, 4800},
    {B9600, 9600},   {B19200, 19200}, {B38400, 38400}, {B57600, 57600},   {B115200, 115200}, {B230400, 230400},
    {B460800, 460800}, {B921600, 921600},
};

}  // namespace

int PtyLine::lineRate() const {
  termios t{};
  if (master_ < 0 || tcgetattr(master_, &t) != 0) return 0;
  const speed_t code = cfgetospeed(&t);
  for (const RateCode& r : kRates)
    if (r.code == code) return r.rate;
  return 0;
}

}  // namespace kivsim::detail
