#pragma once
// The floor of a year set-up: the statements the program issues for one
// year, through the SQLite C API, each prepared once and bound, the eleven
// updates in one transaction as the program runs them.

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

class Floor {
public:
    // Opens the file read-write (never creating it), as the program does.
    explicit Floor(const std::string& file);
    ~Floor();
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    // The twelve look-ups and eleven updates of the step calendar, the two
    // summary look-ups and both grid statements read to their last row.
    void SetUp(int year);

private:
    sqlite3_stmt* Prepare(const char* text);
    int LookUp(sqlite3_stmt* statement, int year, int month);
    void Update(int cell, const std::string& text);
    void ReadAll(sqlite3_stmt* statement);
    void Step(sqlite3_stmt* statement);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* zhong_ = nullptr;
    sqlite3_stmt* jie_ = nullptr;
    sqlite3_stmt* updates_[11] = {};
    sqlite3_stmt* suiYun_ = nullptr;
    sqlite3_stmt* siTian_ = nullptr;
    sqlite3_stmt* yunGrid_ = nullptr;
    sqlite3_stmt* qiGrid_ = nullptr;
    volatile long long sink_ = 0; // keeps the reads from being optimised away
};

} // namespace bench
