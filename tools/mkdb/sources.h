#pragma once
// The text sources of the database builder: the doctrine text files
// (data/doctrine/*.txt) and the reference documents (data/docs/*.txt).
//
// Source format, UTF-8:
//   # comment line (anywhere)
//   [key]  or  [key1 key2]
//   field: text
//   continuation lines of the field, blank lines kept as line breaks,
//   up to the next "field:" line or "[" line.

#include "doctrine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace doctrine {

struct TextRecord {
    QStringList key;
    std::map<QString, QString> fields;
    int line = 0; // of the key line, for messages
};

// Parses a source text whose records have exactly the given fields.
// sourceName names the file in messages. Throws DoctrineError on a line
// outside any record or field, an unknown "name: " field line, a field given
// twice, or a record with a field missing or empty.
std::vector<TextRecord> ParseTextSource(const QString& text, const QStringList& fields,
                                        const QString& sourceName);

struct TextSource {
    QString file;  // under data/doctrine/
    QString table; // database table
    QStringList keyColumns;
    QStringList fields;      // the text columns, in file order
    QList<QStringList> keys; // every key the table must hold, and no other
};

// The three text sources and the keys the program looks up in each.
std::vector<TextSource> TextSources();

// Checks the parsed records against the source's keys (each exactly once,
// nothing else) and returns its table rows. Throws DoctrineError.
Table TextTable(const TextSource& source, const std::vector<TextRecord>& records);

// Reads <doctrineDir>/<file> for every source (strict UTF-8) and returns the
// tables. Throws DoctrineError naming the file and line of any fault.
std::vector<Table> LoadTextTables(const QString& doctrineDir);

// The reference documents the program shows, by file name.
QStringList DocumentNames();

// A UTF-8 document converted for the program: code page 936 (GBK, encoded
// with the GB18030 codec, two bytes at most per character) with CR LF line
// ends. Throws DoctrineError on invalid UTF-8 or a character outside the
// code page, naming the line.
QByteArray ConvertDocument(const QByteArray& utf8, const QString& name);

} // namespace doctrine
