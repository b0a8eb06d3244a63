// clsKivData: the metadata cache of one online device connection (its
// ConfigData). It does no device traffic: the device object fills it while it
// connects, reads the configuration reply and the I/O position table and
// identifies the device; forms, the dictionary and the tree read it. Besides
// the core every view's metadata answers, it keeps every per-feature cache
// as its parts (the request addresses, cached displays, link facts, identity,
// log sizes, user display tables and user programs), found with as<T>(); the
// configuration reply, kept differently by a device and a file, is its base.
#pragma once

#include "device/device_link_facts.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/device_identity.h"
#include "dictionary/log_sizes.h"
#include "dictionary/user_display_tables.h"
#include "dictionary/user_programs.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class clsKivData : public ConfigDataStore, public ConfigReplyCache {
 public:
  clsKivData();
  ~clsKivData() override;

  // Number of entries of the display tables of a new cache (0 to 245).
  static constexpr int kInitialDisplayCount = UserDisplayTables::kDisplaySlots;

  // Station of each orifice (parameter 11 of point type 113) and turbine
  // meter run (parameter 10 of point type 115), as identification read them:
  // the device's own, so a view never lists another device's runs.
  std::vector<qint16> OrificeMeterStation;
  std::vector<qint16> TurbineMeterStation;

  // --- configuration reply and I/O position table -------------------------------------
  // Entry 0 to 255 of the kept reply frame; 0 for any other index.
  std::uint8_t KivConfig(int index) const override;
  // Keeps entries 0 to (data length + 5) of the reply frame (0 to 255 when the
  // data length is 251 or more): the CRC is never kept, the rest becomes 0.
  // A frame shorter than that is error 9, after the entries it holds were kept.
  void StoreKivConfig(std::span<const std::uint8_t> reply) override;
  // Point type at I/O position 0 to 239; any other index is error 9.
  std::uint8_t PointTypePosition(int index) const override;
  // Keeps entries 0 to 239; a shorter table is error 9 after the entries it holds.
  void StorePointTypePosition(std::span<const std::uint8_t> table) override;

  // Reserved keyed list; never filled.
  const QMap<QString, QVariant>& colParameters() const { return colParameters_; }

 private:
  std::array<std::uint8_t, 256> mKivConfig_{};
  std::array<std::uint8_t, 240> mPointTypePosition_{};
  QMap<QString, QVariant> colParameters_;
};
