// db::Transaction: an all-or-nothing group of changes on one connection. It
// begins when made and rolls back when destroyed unless commit() was called.
// Transactions nest: each one is a SAVEPOINT, so an inner transaction can roll
// back its own changes while the outer one goes on.
#pragma once

#include <QString>
#include <memory>

namespace db {

class Connection;
namespace detail {
struct Handle;
}

class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();  // rolls back when neither commit() nor rollback() ran; never throws
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Keeps the changes (releases the savepoint; the outermost one commits).
  // A failure throws and leaves the transaction to roll back.
  void commit();
  // Undoes the changes now.
  void rollback();

 private:
  std::shared_ptr<detail::Handle> handle_;
  QString name_;
  bool done_ = false;
};

}  // namespace db
