// ConfigReplyCache: the configuration reply (the device's point counts and
// identification bytes) and the I/O position table a view keeps: a device's
// metadata stores them at identification, a ".960" file holds them.
#pragma once

#include <cstdint>
#include <span>

class ConfigReplyCache {
 public:
  virtual ~ConfigReplyCache() = default;
  // Byte `index` of the configuration reply frame (header included).
  virtual std::uint8_t KivConfig(int index) const = 0;
  // Keeps the configuration reply frame (header included).
  virtual void StoreKivConfig(std::span<const std::uint8_t> reply) = 0;
  // Point type installed at each I/O position.
  virtual std::uint8_t PointTypePosition(int index) const = 0;
  virtual void StorePointTypePosition(std::span<const std::uint8_t> table) = 0;
};
