// vantrel_mkdb: makes one of the program's SQLite databases at build time from
// its SQL schema and, for the dictionary, the text files of data/dictionary.
// A database that extends another (a template file built on the data-file
// template) names several schema files; they run in the order given.
// The database is written under a temporary name beside the target and renamed
// only when everything loaded, so the target is whole or not there at all.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "data_file.h"
#include "loader.h"

namespace {

int usage() {
  std::cerr << "usage: vantrel_mkdb --schema FILE.sql [--schema FILE.sql ...] [--data FOLDER] [--stamp DB ...] --out FILE\n"
               "  Runs the SQL files in order on a new database, loads every *.txt file of FOLDER into it,\n"
               "  adds a tShippedVersion row (file name, time it was built) for every DB named by --stamp\n"
               "  and writes it to FILE in one piece.\n";
  return 2;
}

void execute(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error(text);
  }
}

// The time a built database was last written, as "yyyy-mm-dd hh:nn:ss" in
// UTC: the build writes a database only when its sources changed, so a later
// time is a newer database.
std::string builtTime(const std::filesystem::path& file) {
  const auto written = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(file));
  const std::time_t t = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(written));
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

void addStamp(sqlite3* db, const std::filesystem::path& file) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO tShippedVersion (FileName, Version) VALUES (?, ?)", -1, &st, nullptr) !=
      SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
  const std::string name = file.filename().string();
  const std::string version = builtTime(file);
  sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, version.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) throw std::runtime_error(file.string() + ": " + sqlite3_errmsg(db));
}

void removeQuietly(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::remove(p, ec);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> schemas, stamps;
  std::optional<std::filesystem::path> data, out;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    if (arg == "--schema") schemas.emplace_back(argv[++i]);
    else if (arg == "--data") data = argv[++i];
    else if (arg == "--stamp") stamps.emplace_back(argv[++i]);
    else if (arg == "--out") out = argv[++i];
    else return usage();
  }
  if (schemas.empty() || !out) return usage();

  std::error_code ec;
  if (out->has_parent_path()) std::filesystem::create_directories(out->parent_path(), ec);

  // A fresh file of our own beside the target, readable like any other build output.
  std::string pattern = out->string() + ".XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    std::perror(("vantrel_mkdb: " + out->string()).c_str());
    return 1;
  }
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  const std::filesystem::path temporary = pattern;

  sqlite3* db = nullptr;
  int status = 0;
  try {
    if (sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      throw std::runtime_error(db ? sqlite3_errmsg(db) : "cannot open the database");
    }
    // References are checked once all rows are in, with the row that made each.
    execute(db, "PRAGMA foreign_keys = OFF");
    execute(db, "BEGIN");
    mkdb::Loader loader(db);
    for (const std::filesystem::path& schema : schemas) loader.runSchema(schema);
    if (data) loader.loadData(*data);
    for (const std::filesystem::path& stamp : stamps) addStamp(db, stamp);
    execute(db, "COMMIT");
  } catch (const std::exception& e) {
    std::cerr << "vantrel_mkdb: " << e.what() << "\n";
    status = 1;
  }
  if (sqlite3_close(db) != SQLITE_OK && status == 0) {
    std::cerr << "vantrel_mkdb: " << out->string() << ": the database could not be closed\n";
    status = 1;
  }
  if (status == 0) {
    std::filesystem::rename(temporary, *out, ec);
    if (ec) {
      std::cerr << "vantrel_mkdb: " << out->string() << ": " << ec.message() << "\n";
      status = 1;
    }
  }
  if (status != 0) {
    removeQuietly(temporary);
    removeQuietly(temporary.string() + "-journal");
  }
  return status;
}
