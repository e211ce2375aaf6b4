/*
 * Turns hand-written UTF-8 text into database tables and re-encodes reference documents for the
 * program. For the tables, a description of each source (its columns, fields and full key list)
 * drives both steps: the parser splits the text into records and proves their fields complete,
 * then the table step compares their keys with the list and lays out rows. The second step relies
 * on the first, as it reads fields without testing for them. Documents take a separate path with
 * no parsing. The first fault found ends the work with a DoctrineError, and no partial result is
 * returned.
 */
#include "sources.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <set>

namespace doctrine {

namespace {

QString Where(const QString& sourceName, int line) {
    return sourceName + ":" + QString::number(line) + ": ";
}

QString TrimEnd(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) {
        --n;
    }
    return s.left(n);
}

// Drops the blank lines between a field's text and the next field or key; blank lines within the
// text stay.
QString FullText(const QString& s) {
    return TrimEnd(s);
}

// Checks a finished record: every field present and non-empty.
void CheckRecord(const TextRecord& r, const QStringList& fields, const QString& sourceName) {
    for (const QString& f : fields) {
        // A field that was never given and one holding just blanks are refused alike, so later
        // code can read each expected field directly.
        const auto it = r.fields.find(f);
        if (it == r.fields.end() || it->second.trimmed().isEmpty()) {
            throw DoctrineError(Where(sourceName, r.line) + "[" + r.key.join(' ') + "]: field \"" +
                                f + "\" is missing or empty");
        }
    }
}

} // namespace

std::vector<TextRecord> ParseTextSource(const QString& text, const QStringList& fields,
                                        const QString& sourceName) {
    // A line that looks like a field line ("name: ..." or "name:" alone): a
    // short name without blanks, colons or brackets. Used to catch misspelt
    // field names, which would otherwise run silently into the previous field.
    static const QRegularExpression fieldLike(QStringLiteral("^([^\\s:\\[#]{1,8}):(\\s|$)"));

    std::vector<TextRecord> records;
    QString field;     // the field being read, empty before the first
    QStringList lines; // its lines so far
    // Stores the collected lines in the newest record, so it must run before a new record is
    // pushed, or the text would land under the wrong key. With no field open it merely resets the
    // state.
    auto finishField = [&]() {
        if (!field.isEmpty()) {
            records.back().fields[field] = FullText(lines.join('\n'));
        }
        field.clear();
        lines.clear();
    };

    QString normalized = text;
    // CR LF is replaced first; the other way round, each CR LF would become two line breaks and
    // the reported line numbers would drift.
    normalized.replace("\r\n", "\n");
    normalized.replace('\r', '\n');
    const QStringList all = normalized.split('\n');
    for (int i = 0; i < all.size(); ++i) {
        const int lineNo = i + 1;
        const QString line = TrimEnd(all.at(i));
        // Skipped even in the middle of a field, without leaving a line break: "a", "# x", "b" is
        // stored as "a\nb".
        if (line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            // The last field has to be stored before its record is checked, or it would count as
            // missing.
            finishField();
            if (!records.empty()) {
                CheckRecord(records.back(), fields, sourceName);
            }
            if (!line.endsWith(']') || line.size() < 3) {
                throw DoctrineError(Where(sourceName, lineNo) + "bad key line \"" + line + "\"");
            }
            TextRecord r;
            // Splitting at single blanks makes "[a  b]" yield an empty middle part, which the loop
            // below rejects. Otherwise the stray blank would surface later as an unknown key.
            r.key = line.mid(1, line.size() - 2).split(' ');
            for (const QString& part : r.key) {
                if (part.isEmpty()) {
                    throw DoctrineError(Where(sourceName, lineNo) + "bad key line \"" + line +
                                        "\" (key parts are separated by one blank)");
                }
            }
            r.line = lineNo;
            records.push_back(r);
            continue;
        }
        QString name;
        for (const QString& f : fields) {
            // The colon belongs to the test, so a line starting "淫胜治则:" is not taken for the field
            // 淫胜.
            if (line.startsWith(f + ':')) {
                name = f;
            }
        }
        if (name.isEmpty()) {
            // Reached when no expected name matched. "note: x" is refused even inside running
            // text, while "12:30" passes as text because no blank or line end follows its colon.
            const QRegularExpressionMatch m = fieldLike.match(line);
            if (m.hasMatch()) {
                throw DoctrineError(Where(sourceName, lineNo) + "unknown field \"" + m.captured(1) +
                                    "\" (expected one of " + fields.join(", ") + ")");
            }
        } else {
            if (records.empty()) {
                throw DoctrineError(Where(sourceName, lineNo) + "field before the first [key]");
            }
            // Closing the open field first lets the duplicate test see it: in "胜: a" followed by
            // "胜: b", the first is already stored when the second is checked, instead of being
            // overwritten.
            finishField();
            if (records.back().fields.count(name) != 0) {
                throw DoctrineError(Where(sourceName, lineNo) + "field \"" + name +
                                    "\" given twice in [" + records.back().key.join(' ') + "]");
            }
            field = name;
            lines << line.mid(name.size() + 1).trimmed();
            continue;
        }
        // No field is open before the first key, or between a key line and its first field; blank
        // lines are allowed there, other text is not.
        if (field.isEmpty()) {
            if (line.trimmed().isEmpty()) {
                continue;
            }
            throw DoctrineError(Where(sourceName, lineNo) + "text outside a field: \"" + line +
                                "\"");
        }
        lines << line;
    }
    // No key line follows the last record, so it is finished and checked here.
    finishField();
    if (!records.empty()) {
        CheckRecord(records.back(), fields, sourceName);
    }
    return records;
}

// Keys are built with the same functions that spell these names elsewhere, so the source files
// must match that spelling exactly. The lists hold 5 × 3 = 15 movements, 6 qi and 2 × 6 = 12 place
// and qi pairs; the loops cast integers to Element and Qi and so depend on those enums running
// from 0 without gaps.
std::vector<TextSource> TextSources() {
    QList<QStringList> wuyun;
    for (int e = 0; e < 5; ++e) {
        for (Tone t : {Tone::Tai, Tone::Shao, Tone::Ping}) {
            wuyun << QStringList{MovementCell({static_cast<Element>(e), t})};
        }
    }
    QList<QStringList> liuqi;
    QList<QStringList> sitian;
    for (int q = 0; q < 6; ++q) {
        liuqi << QStringList{QiName(static_cast<Qi>(q))};
    }
    for (const QString& place : {QString("司天"), QString("在泉")}) {
        for (int q = 0; q < 6; ++q) {
            // A two-part key, written in the file as "[司天 厥阴风木]"; its parts fill the two key
            // columns in this order.
            sitian << QStringList{place, QiName(static_cast<Qi>(q))};
        }
    }
    return {
        {"五运胜复.txt", "五运胜复", {"五运"}, {"三气之纪", "胜", "复", "郁发"}, wuyun},
        {"六气胜复.txt", "六气胜复", {"六气"}, {"淫胜", "淫胜治则", "复气", "复气治则"}, liuqi},
        {"司天在泉.txt", "司天在泉", {"司天在泉", "三阴三阳"}, {"淫胜", "治则"}, sitian},
    };
}

// Rows keep the order of the file, not that of the key list. Each holds the key parts and then the
// fields, matching the column list built from keyColumns + fields.
Table TextTable(const TextSource& source, const std::vector<TextRecord>& records) {
    Table t{source.table, source.keyColumns + source.fields, {}};
    std::set<QStringList> seen;
    for (const TextRecord& r : records) {
        const QString where = Where(source.file, r.line) + "[" + r.key.join(' ') + "]: ";
        if (!source.keys.contains(r.key)) {
            throw DoctrineError(where + "not a key of " + source.table);
        }
        if (!seen.insert(r.key).second) {
            throw DoctrineError(where + "given twice");
        }
        QVariantList row;
        for (const QString& k : r.key) {
            row << k;
        }
        for (const QString& f : source.fields) {
            // at() throws std::out_of_range for an absent field, so records must have passed the
            // parser with this same field list.
            row << r.fields.at(f);
        }
        t.rows.push_back(row);
    }
    // Absent keys are gathered first, so a single message names them all.
    QStringList missing;
    for (const QStringList& k : source.keys) {
        if (seen.count(k) == 0) {
            missing << "[" + k.join(' ') + "]";
        }
    }
    if (!missing.isEmpty()) {
        throw DoctrineError(source.file + ": missing " + missing.join(", "));
    }
    return t;
}

namespace {

QString ReadUtf8File(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw DoctrineError("cannot read " + path + ": " + file.errorString());
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringConverter::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw DoctrineError(path + ": not valid UTF-8");
    }
    return text;
}

} // namespace

std::vector<Table> LoadTextTables(const QString& doctrineDir) {
    std::vector<Table> tables;
    for (const TextSource& source : TextSources()) {
        const QString path = QDir(doctrineDir).filePath(source.file);
        const QString text = ReadUtf8File(path);
        tables.push_back(TextTable(source, ParseTextSource(text, source.fields, source.file)));
    }
    return tables;
}

QStringList DocumentNames() {
    return {"about.txt",         "一些问题.txt",      "中医学的运气学说.txt",
            "黄帝内经-素问.txt", "黄帝内经-灵枢.txt", "运气学七篇.txt"};
}

// Encodes with GB18030, which covers all of Unicode, and then looks for characters that needed
// four bytes; this way the message can name the exact character and line.
QByteArray ConvertDocument(const QByteArray& utf8, const QString& name) {
    QStringDecoder decoder(QStringConverter::Utf8);
    QString text = decoder.decode(utf8);
    if (decoder.hasError()) {
        throw DoctrineError(name + ": not valid UTF-8");
    }
    // Reduces every line end to LF before expanding to CR LF; expanding directly would turn an
    // existing CR LF into CR CR LF.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    text.replace("\n", "\r\n");

    QStringEncoder encoder("GB18030");
    if (!encoder.isValid()) {
        throw DoctrineError("no GB18030 encoder in this Qt build");
    }
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        throw DoctrineError(name + ": text cannot be encoded in GB18030");
    }
    // Walk characters and bytes together: a four-byte GB18030 sequence (its
    // second byte a digit) is a character outside code page 936, which the
    // program would not decode.
    qsizetype pos = 0;
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < text.size();
        const auto b = static_cast<unsigned char>(bytes.at(pos));
        qsizetype length = 1;
        // Bytes below 0x80 stand alone. Two-byte characters have a second byte of 0x40 or more, so
        // a digit there marks a four-byte one: 中 is D6 D0, and D0 is no digit, giving length 2.
        if (b >= 0x80) {
            const auto second = static_cast<unsigned char>(bytes.at(pos + 1));
            length = (second >= 0x30 && second <= 0x39) ? 4 : 2;
        }
        if (length == 4) {
            // Joins a surrogate pair so that the message shows the real code point rather than
            // half of it; short codes are padded, E4 becoming U+00E4.
            const char32_t code = pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode();
            const QString hex = QString::number(static_cast<uint>(code), 16).toUpper();
            throw DoctrineError(
                name + ":" + QString::number(line) + ": character U+" + hex.rightJustified(4, '0') +
                " (" + (pair ? text.mid(i, 2) : QString(c)) + ") is not in code page 936 (GBK)");
        }
        if (c == '\n') {
            ++line;
        }
        if (pair) {
            ++i;
        }
        // Keeps the byte position on the start of the next character; one wrong length would
        // misjudge all that follow.
        pos += length;
    }
    return bytes;
}

} // namespace doctrine
