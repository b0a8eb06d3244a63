// kivsim::DeviceFiles: a small file system of the simulated device (opcode
// 203: open a file for its 4-byte descriptor, read it in blocks from an
// offset, close it, delete it, list a folder, the space of the file system,
// the size of one file) and a transaction history of the liquid
// variant (opcode 206: list the transactions of a segment from an offset,
// read one transaction's item stream in blocks).
//
// Request data (frame position 6 onward) and replies:
//   203/1: 1, option, path (100 bytes), name (25)  -> 1, descriptor (4)
//          option 0 opens a file that exists for reading; option 4 opens a
//          file for writing, made empty (and made when it does not exist)
//   203/2: 2, descriptor, offset (4)                -> 2, descriptor, size (4),
//          offset (4), n, the n bytes from the offset
//   203/3: 3, descriptor, last (4), offset (4), n, n bytes -> 3
//          (last: the index of the last byte of the whole content; the
//          blocks go into the file at their offsets)
//   203/4: 4, descriptor                            -> 4
//   203/5: 5, path (100), name (25)                 -> 5
//   203/6: 6, folder (100), start index (1, or 2)   -> 6, more flag, count k, k names each ended by 0
//   203/7: 7                                        -> 7, capacity, free, used, files (4 each)
//          (unless set, the capacity is 4 MB, the used space the bytes of
//          every file and the last value the number of files)
//   203/8: 8, path (100), name (25)                 -> 8, size (4)
//   206/1: 1, segment, offset (2)                   -> 1, N, more flag, segment, offset (2),
//          9 zero bytes, then N entries of number (2) and time (4), from
//          the transaction `offset` on (counted in number order); the more
//          flag is 1 while transactions follow the reply's last
//   206/2: 2, segment, number (2), offset (2)       -> 2, n, more flag, the item stream's bytes from
//          the offset (n counts the flag and the bytes; the flag is 1 while
//          bytes follow the block; a block may end inside an item)
// Numbers are low byte first. An unknown file, descriptor, segment or
// transaction is refused with the error reply (code 3). Folders are the
// device's own: a leading "/" and the root folder of either family
// ("flash/data/", "root/", with or without the closing "/") are dropped, so
// the empty path a program opens a listed file with is the root folder itself.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <functional>
#include <set>

namespace kivsim {

class Device;

// Told of a file written and closed: its folder ("" the root folder), name and contents.
using FileWrittenWatch = std::function<void(const QString& folder, const QString& name, const QByteArray& contents)>;

class DeviceFiles {
 public:
  // Called as a file opened for writing is closed.
  FileWrittenWatch written;

  // A file of the file system, by its folder (such as "/flash/data/", or ""
  // for the root folder) and name.
  void setFile(const QString& path, const QString& name, const QByteArray& contents);
  bool hasFile(const QString& path, const QString& name) const;
  // Bytes of a read reply at most (234, what fits one frame after the block header).
  void setBlockSize(int bytes) { blockSize_ = bytes; }
  static constexpr int kMaxBlock = 234;

  // --- faults on demand -------------------------------------------------------
  // The read request with this index (from 0, counted since the last open) is refused.
  void failReadAt(int index) { failReadAt_ = index; }
  // Every read request of a file of this name (any folder) is refused ("": none).
  void failReadsOf(const QString& name) { failReadsOf_ = name; }
  // Every read reply and every size reply names this size instead of the
  // file's (-1: the file's); up to 2^32 - 1, beyond what a signed number holds.
  void reportSize(qint64 size) { reportedSize_ = size; }
  // The space reply's four values (capacity, free, used, files) instead of
  // those of the files (none: the files'); each up to 2^32 - 1.
  void setSpace(std::optional<std::array<quint32, 4>> values) { space_ = values; }
  // The space reply carries only this many data bytes after its function
  // byte (-1: all 16).
  void cutSpaceReply(int bytes) { spaceReplyBytes_ = bytes; }
  // Asking the size of a file of this name is refused ("": none).
  void failSizeOf(const QString& name) { failSizeOf_ = name; }
  // The space request is refused.
  void failSpace(bool on) { failSpace_ = on; }
  // Every read reply carries no bytes.
  void sendEmptyBlocks(bool on) { emptyBlocks_ = on; }
  // Opening a file of this name (any folder, either mode) is refused ("": none).
  void failOpenOf(const QString& name) { failOpenOf_ = name; }
  // The write request with this index (from 0, counted since the last open) is refused (-1: none).
  void failWriteAt(int index) { failWriteAt_ = index; }
  // Every close request is refused / deleting a file of this name is refused ("": none).
  void failClose(bool on) { failClose_ = on; }
  void failDeleteOf(const QString& name) { failDeleteOf_ = name; }
  // Names in one listing reply at most (besides what fits the frame).
  void setListPage(int names) { listPage_ = names; }
  // Listing requests from this start index on are refused (-1: none; 0: every one).
  void failListingFrom(int index) { failListingFrom_ = index; }
  // The next listing requests are answered with these reply data, verbatim.
  void queueListingReplies(const QList<QByteArray>& replies) { listingReplies_ = replies; }

  // What the device saw.
  int readRequests() const { return readRequests_; }
  int writeRequests() const { return writeRequests_; }
  // Open requests and close requests since the files were made.
  int openRequests() const { return openRequests_; }
  int closeRequests() const { return closeRequests_; }
  // The contents of a file (empty when there is none).
  QByteArray contents(const QString& path, const QString& name) const;
  int openFiles() const { return static_cast<int>(open_.size()); }
  int listingRequests() const { return listingRequests_; }
  // The space the device would report of its files (what function 7 sends unless set).
  std::array<quint32, 4> space() const;

  // --- transaction history ------------------------------------------------------
  // A transaction's item stream (a device data-type code, then its value,
  // item after item) and the time it was logged (seconds since 1970).
  void setTransaction(int segment, int number, const QByteArray& record, quint32 time = 0);
  // The time a transaction was logged (0 for one the segment does not hold).
  quint32 transactionTime(int segment, int number) const;
  // Entries of one listing reply at most (1 to kMostListed) / bytes of one
  // transaction block at most (1 to kMostTransactionBlock).
  void setTransactionListPage(int entries) { listedPerReply_ = std::clamp(entries, 1, kMostListed); }
  void setTransactionBlock(int bytes) { transactionBlock_ = std::clamp(bytes, 1, kMostTransactionBlock); }
  static constexpr int kMostListed = 38;
  static constexpr int kMostTransactionBlock = 240;
  // Empties a segment (it still answers, with no transactions).
  void clearTransactions(int segment) { transactions_[segment].clear(); }
  // Drops a segment's oldest transaction (the lowest number); nothing for an empty segment.
  void dropOldestTransaction(int segment);
  // The transactions a segment holds, by number.
  std::map<int, QByteArray> transactions(int segment) const;

  QByteArray answer203(const QByteArray& data);
  QByteArray answer206(const QByteArray& data) const;

 private:
  static QString folderOf(const QByteArray& path);
  static QString key(const QByteArray& path, const QByteArray& name);
  QByteArray answerListing(const QByteArray& data);
  QByteArray answerSpace(const QByteArray& data) const;
  QByteArray answerSize(const QByteArray& data) const;

  std::map<QString, QByteArray> files_;
  std::map<quint32, QString> open_;  // descriptor -> file key
  std::set<quint32> writing_;        // descriptors opened for writing
  quint32 nextDescriptor_ = 0x01A2B3C4;
  int blockSize_ = kMaxBlock;
  int failReadAt_ = -1;
  QString failReadsOf_;
  qint64 reportedSize_ = -1;
  bool emptyBlocks_ = false;
  QString failOpenOf_;
  int failWriteAt_ = -1;
  bool failClose_ = false;
  QString failDeleteOf_;
  QString failSizeOf_;
  bool failSpace_ = false;
  std::optional<std::array<quint32, 4>> space_;
  int spaceReplyBytes_ = -1;
  int readRequests_ = 0;
  int writeRequests_ = 0;
  int openRequests_ = 0;
  int closeRequests_ = 0;
  int listPage_ = 255;
  int failListingFrom_ = -1;
  QList<QByteArray> listingReplies_;
  int listingRequests_ = 0;
  struct Transaction {
    QByteArray items;
    quint32 time = 0;
  };
  std::map<int, std::map<int, Transaction>> transactions_;
  int listedPerReply_ = kMostListed;
  int transactionBlock_ = kMostTransactionBlock;
};

// Makes `device` answer opcodes 203 (its delete a write) and 206 from `files`,
// which must outlive the handlers' use.
void installFileHandlers(Device& device, DeviceFiles& files);
// What the device does with a file written into it (its programs taking
// their parts): told of every file written through the handlers of `device`,
// whenever they are installed.
void watchWrittenFiles(Device& device, FileWrittenWatch watch);

}  // namespace kivsim
