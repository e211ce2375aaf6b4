/*
 * Keeps one process-wide set of date, time, number and currency settings, fills it from a QLocale,
 * and converts dates and integers to and from text. FixDateFormats passes the system locale to
 * FixDateFormatsFrom, which overwrites the shared settings; the date conversions read them afresh
 * on each call, so it has to run before them if they are to use the fixed forms. Formatting splits
 * a value into calendar and clock fields once, then walks the format string token by token,
 * calling itself for tokens that stand for another stored format. Reading a date takes three
 * numbers and gives them meaning from the field order of the short date form. Currency forms are
 * found by formatting a sample amount and matching its shape against numbered patterns.
 */
#include "DateFormats.h"

#include "Errors.h"

#include <array>
#include <climits>

namespace platform {

// The object is created with the header's defaults on the first call and lives until the process
// ends. Callers get a reference to it, so a change made through it affects later conversions
// everywhere.
FormatSettings& Formats() {
    static FormatSettings settings;
    return settings;
}

namespace {

// Qt writes the blanks of currency texts as no-break spaces; the patterns
// below compare with plain ones.
QString PlainBlanks(QString text) {
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    text.replace(QChar(0x202F), QLatin1Char(' '));
    return text;
}

// The locale's currency text with the symbol as '$', the amount as '1' and the
// minus sign as '-', or empty when the locale has no symbol.
QString CurrencyPattern(const QLocale& locale, double amount, int* decimals) {
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    if (symbol.isEmpty())
        return {};
    QString text = locale.toCurrencyString(amount);
    // The symbol is swapped for '$' before the amount is searched, so the indexes found below
    // belong to the already changed text.
    const int at = text.indexOf(symbol);
    if (at < 0)
        return {};
    text.replace(at, symbol.size(), QStringLiteral("$"));
    // The amount: digits with the decimal point between them.
    const QString point = locale.decimalPoint();
    int first = -1, last = -1;
    for (int i = 0; i < text.size(); ++i) {
        // A decimal point counts only once a digit has been seen. Other characters after the first
        // digit end the amount, so a group separator would cut it short; the callers' amounts of 1
        // and -1 have none.
        if (text[i].isDigit() || (first >= 0 && text.mid(i, point.size()) == point)) {
            if (first < 0)
                first = i;
            last = i;
        } else if (first >= 0) {
            break;
        }
    }
    if (first < 0)
        return {};
    const QString number = text.mid(first, last - first + 1);
    if (decimals) {
        // For "1.00" the point is at 1, so 4 - 1 - 1 gives 2 decimals; without a point the count
        // is 0. On the early returns above, the caller's variable keeps its value.
        const int dot = number.indexOf(point);
        *decimals = dot < 0 ? 0 : int(number.size() - dot - point.size());
    }
    text.replace(first, last - first + 1, QStringLiteral("1"));
    // Some locales write the minus as a character other than the ASCII hyphen, which would match
    // none of the patterns.
    text.replace(locale.negativeSign(), QStringLiteral("-"));
    return PlainBlanks(text);
}

// The positive and negative currency forms as numbered by the Windows
// settings that the program's run-time library reads.
void TakeCurrency(const QLocale& locale, FormatSettings& s) {
    s.CurrencyString = locale.currencySymbol(QLocale::CurrencySymbol);
    // Cleared first, so a locale without a symbol, or with a shape not in the tables, ends with
    // form 0 rather than the previous locale's values.
    s.CurrencyFormat = 0;
    s.NegCurrFormat = 0;
    s.CurrencyDecimals = 0;
    int decimals = 0;
    const QString positive = CurrencyPattern(locale, 1.0, &decimals);
    // The position in the array is the stored number, so the order must not change: "1 $" gives
    // CurrencyFormat 3.
    static const std::array<const char*, 4> positiveForms = {"$1", "1$", "$ 1", "1 $"};
    for (int i = 0; i < int(positiveForms.size()); ++i)
        if (positive == QLatin1String(positiveForms[i]))
            s.CurrencyFormat = i;
    if (!positive.isEmpty())
        s.CurrencyDecimals = decimals;
    const QString negative = CurrencyPattern(locale, -1.0, nullptr);
    // The index is the result here too: "-€1.00" is reduced to "-$1" and gives NegCurrFormat 1.
    static const std::array<const char*, 16> negativeForms = {
        "($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
        "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    for (int i = 0; i < int(negativeForms.size()); ++i)
        if (negative == QLatin1String(negativeForms[i]))
            s.NegCurrFormat = i;
}

QString OrDefault(const QString& value, const char* fallback) {
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

enum class DateOrder { MDY, DMY, YMD };

// The order of the fields, from the first field letter of the short date form.
DateOrder OrderOf(const QString& format) {
    // Letters other than Y, M and D and all punctuation are passed over. "yyyy-MM-dd" gives YMD
    // and "M/d/yyyy" gives MDY; a format with none of the three letters falls back to MDY.
    for (QChar c : format) {
        switch (c.toUpper().unicode()) {
        case 'Y':
            return DateOrder::YMD;
        case 'M':
            return DateOrder::MDY;
        case 'D':
            return DateOrder::DMY;
        default:
            break;
        }
    }
    return DateOrder::MDY;
}

void SkipBlanks(const QString& s, int& pos) {
    while (pos < s.size() && s[pos] == QLatin1Char(' '))
        ++pos;
}

// Reads one to four ASCII digits after optional blanks. A fifth digit is left in place, where the
// separator or end-of-text check then rejects it. On failure number and digits are untouched,
// though pos has moved past the blanks.
bool ScanNumber(const QString& s, int& pos, int& number, int& digits) {
    SkipBlanks(s, pos);
    int i = pos, n = 0;
    while (i < s.size() && i - pos < 4 && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9')) {
        n = n * 10 + (s[i].unicode() - '0');
        ++i;
    }
    if (i == pos)
        return false;
    digits = i - pos;
    number = n;
    pos = i;
    return true;
}

bool ScanSeparator(const QString& s, int& pos, const QString& separator) {
    SkipBlanks(s, pos);
    // An empty separator never matches; otherwise digits could be split into fields with nothing
    // between them.
    if (separator.isEmpty() || s.mid(pos, separator.size()) != separator)
        return false;
    pos += int(separator.size());
    return true;
}

// The decimal digits of a value, at least width of them (zeros in front).
void AppendPadded(QString& out, int value, int width) {
    // The loop below needs a non-negative value, because the remainder of a negative one is
    // negative and would give characters below '0'.
    if (value < 0) {
        out += QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
        return;
    }
    char16_t digits[12];
    int n = 0;
    // Digits come out lowest first and are written back in reverse. The body runs at least once,
    // so 0 still yields a digit; 7 with width 2 becomes "07".
    do {
        digits[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = n; i < width; ++i)
        out += QLatin1Char('0');
    while (n > 0)
        out += QChar(digits[--n]);
}

struct DateParts {
    int year, month, day, dayOfWeek; // dayOfWeek 0 = Sunday
    int hour, minute, second, ms;
};

DateParts Split(TDateTime value) {
    DateParts p{};
    DecodeDate(value, p.year, p.month, p.day);
    DecodeTime(value, p.hour, p.minute, p.second, p.ms);
    // 1899-12-30 was a Saturday.
    const long long day = static_cast<long long>(DateOf(value));
    // Day 0 gives 6, Saturday. Adding 7 and taking the remainder again handles days before
    // 1899-12-30, where % can be negative: day -8 gives -2, then 5, Friday.
    p.dayOfWeek = int(((day + 6) % 7 + 7) % 7);
    return p;
}

// The name lists are empty until FixDateFormatsFrom fills them; a missing name then adds nothing
// instead of reading outside the list.
QString NameAt(const QStringList& names, int index) {
    return index >= 0 && index < names.size() ? names[index] : QString();
}

bool StartsWithNoCase(const QString& s, int pos, const char* what) {
    return s.mid(pos, int(qstrlen(what))).compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
}

// Appends to out, so nested formats continue the same text. FormatDateTime starts at depth 0 and
// tokens that expand to a stored format do so only below depth 2, which stops a stored format that
// refers to itself from recursing forever.
void AppendFormatted(QString& out, const QString& format, const DateParts& p, int depth) {
    const FormatSettings& fs = Formats();
    // Whether the format shows a morning/afternoon mark, which turns the
    // hours to a 12-hour clock.
    // Looked for only when the format has an hour.
    auto twelveHour = [&format] {
        return format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
               format.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
               format.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    };
    QChar lastToken;
    int i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        QChar token = c.toUpper();
        int run = 1;
        // Runs ignore case and are formed from letters only, so "//" is handled as two separate
        // separators.
        while (i + run < format.size() && format[i + run].toUpper() == token && token.isLetter())
            ++run;
        if (token.isLetter() && token.unicode() < 128) {
            // Only ASCII letters update lastToken, so the ':' in "hh:mm" does not hide the hour
            // and mm becomes minutes. The token is then remembered as N, so a further mm means the
            // month again.
            if (token == QLatin1Char('M') && lastToken == QLatin1Char('H'))
                token = QLatin1Char('N');
            lastToken = token;
        }
        switch (token.unicode()) {
        case 'Y':
            if (run <= 2)
                AppendPadded(out, p.year % 100, 2);
            else
                AppendPadded(out, p.year, 4);
            break;
        case 'M':
            if (run <= 2)
                AppendPadded(out, p.month, run);
            else if (run == 3)
                out += NameAt(fs.ShortMonthNames, p.month - 1);
            else
                out += NameAt(fs.LongMonthNames, p.month - 1);
            break;
        case 'D':
            if (run <= 2)
                AppendPadded(out, p.day, run);
            else if (run == 3)
                out += NameAt(fs.ShortDayNames, p.dayOfWeek);
            else if (run == 4)
                out += NameAt(fs.LongDayNames, p.dayOfWeek);
            else if (depth < 2)
                AppendFormatted(out, run == 5 ? fs.ShortDateFormat : fs.LongDateFormat, p,
                                depth + 1);
            break;
        case 'H': {
            int hour = p.hour;
            if (twelveHour()) {
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            AppendPadded(out, hour, run == 1 ? 1 : 2);
            break;
        }
        case 'N':
            AppendPadded(out, p.minute, run == 1 ? 1 : 2);
            break;
        case 'S':
            AppendPadded(out, p.second, run == 1 ? 1 : 2);
            break;
        case 'Z':
            // One or two letters write the milliseconds unpadded, three or more pad to three
            // digits: 7 gives "7" or "007".
            AppendPadded(out, p.ms, run < 3 ? 1 : 3);
            break;
        case 'T':
            if (depth < 2)
                AppendFormatted(out, run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p,
                                depth + 1);
            break;
        case 'C':
            if (depth < 2) {
                AppendFormatted(out, fs.ShortDateFormat, p, depth + 1);
                // A value at exactly midnight shows the date alone.
                if (p.hour || p.minute || p.second || p.ms) {
                    out += QLatin1Char(' ');
                    AppendFormatted(out, fs.LongTimeFormat, p, depth + 1);
                }
            }
            break;
        case 'A':
            // The run counted above covers only the repeated letter 'a', so each recognised mark
            // sets run to its own length; otherwise the rest of the mark would be formatted as
            // further tokens.
            if (StartsWithNoCase(format, i, "am/pm")) {
                const QString mark = p.hour < 12 ? fs.TimeAMString : fs.TimePMString;
                out += mark;
                run = 5;
            } else if (StartsWithNoCase(format, i, "a/p")) {
                const bool upper = format[i].isUpper();
                const QChar mark = p.hour < 12 ? QLatin1Char('a') : QLatin1Char('p');
                out += upper ? mark.toUpper() : mark;
                run = 3;
            } else if (StartsWithNoCase(format, i, "ampm")) {
                out += p.hour < 12 ? fs.TimeAMString : fs.TimePMString;
                run = 4;
            } else {
                out += format.mid(i, run);
            }
            break;
        case '/':
            out += fs.DateSeparator;
            break;
        case ':':
            out += fs.TimeSeparator;
            break;
        case '\'':
        case '"': {
            // Only the same kind of quote closes a literal, so the other kind may stand inside it.
            // In "yyyy'年'M" the opening quote is at 4 and the closing one at 6: one character is
            // copied and run is 3. Without a closing quote the rest of the format is literal.
            const int close = int(format.indexOf(c, i + 1));
            const int end = close < 0 ? int(format.size()) : close;
            out += format.mid(i + 1, end - i - 1);
            run = (close < 0 ? end : end + 1) - i;
            break;
        }
        default:
            out += format.mid(i, run);
            break;
        }
        i += run;
    }
}

} // namespace

// Can be called again with another locale, since the fields it handles are overwritten.
// TwoDigitYearCenturyWindow is not among them and keeps its value.
void FixDateFormatsFrom(const QLocale& locale) {
    FormatSettings& s = Formats();
    // 1. Names.
    s.ShortMonthNames.clear();
    // The lists are filled by appending, so without clearing them a second call would leave the
    // old names at the front, where NameAt finds them.
    s.LongMonthNames.clear();
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames << locale.monthName(m, QLocale::ShortFormat);
        s.LongMonthNames << locale.monthName(m, QLocale::LongFormat);
    }
    s.ShortDayNames.clear();
    s.LongDayNames.clear();
    // Qt numbers the days from Monday as 1 to Sunday as 7. Starting with 7 puts Sunday at index 0,
    // matching DateParts::dayOfWeek.
    for (int d : {7, 1, 2, 3, 4, 5, 6}) {
        s.ShortDayNames << locale.dayName(d, QLocale::ShortFormat);
        s.LongDayNames << locale.dayName(d, QLocale::LongFormat);
    }
    // Qt has no era calendars; no locale gives era names here.
    s.EraNames.clear();
    // 2. Currency and number separators.
    TakeCurrency(locale, s);
    s.ThousandSeparator = OrDefault(locale.groupSeparator(), ",");
    s.DecimalSeparator = OrDefault(locale.decimalPoint(), ".");
    // 3. The fixed date forms.
    s.DateSeparator = QStringLiteral("-");
    // The hyphens here are copied literally, not taken from DateSeparator. The two must agree, or
    // TryStrToDate could not read what DateToStr writes.
    s.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    s.LongDateFormat = QStringLiteral("yyyy'年'M'月'd'日'");
    s.TimeSeparator = QStringLiteral(":");
    // 4. Morning and afternoon marks.
    s.TimeAMString = OrDefault(locale.amText(), "am");
    s.TimePMString = OrDefault(locale.pmText(), "pm");
    // 5. The fixed time forms (24-hour clock).
    s.ShortTimeFormat = QStringLiteral("hh:mm");
    s.LongTimeFormat = QStringLiteral("hh:mm:ss");
    // 6. Qt has no list separator; where the decimal separator is a comma the
    // list separator is conventionally a semicolon.
    s.ListSeparator =
        s.DecimalSeparator == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
}

void FixDateFormats() {
    // Changes the locale that default-constructed QLocale objects use from now on;
    // FixDateFormatsFrom alone leaves that untouched.
    QLocale::setDefault(QLocale::system());
    FixDateFormatsFrom(QLocale::system());
}

bool TryStrToDate(const QString& text, TDateTime& result) {
    const FormatSettings& fs = Formats();
    int pos = 0;
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!ScanNumber(text, pos, n1, l1) || !ScanSeparator(text, pos, fs.DateSeparator) ||
        !ScanNumber(text, pos, n2, l2) || !ScanSeparator(text, pos, fs.DateSeparator) ||
        !ScanNumber(text, pos, n3, l3))
        return false;
    int year = 0, month = 0, day = 0, yearDigits = 0;
    switch (OrderOf(fs.ShortDateFormat)) {
    case DateOrder::YMD:
        year = n1, yearDigits = l1, month = n2, day = n3;
        break;
    case DateOrder::MDY:
        year = n3, yearDigits = l3, month = n1, day = n2;
        break;
    case DateOrder::DMY:
        year = n3, yearDigits = l3, month = n2, day = n1;
        break;
    }
    // The number of digits typed decides, not the value: "24" is given a century, while "0024"
    // stays the year 24.
    if (yearDigits <= 2) {
        // Into the hundred years that begin the window's years before now.
        const int windowStart = YearOf(Now()) - fs.TwoDigitYearCenturyWindow;
        // With a current year of 2024 and a window of 50, windowStart is 1974 and the base 1900:
        // 80 becomes 1980, while 30 becomes 1930, falls before 1974 and moves to 2030. A window of
        // 0 keeps the year in the current century.
        year += windowStart / 100 * 100;
        if (fs.TwoDigitYearCenturyWindow > 0 && year < windowStart)
            year += 100;
    }
    // The result is ignored on purpose: one separator after the last number is allowed, but
    // anything beyond it except blanks fails the date.
    ScanSeparator(text, pos, fs.DateSeparator);
    SkipBlanks(text, pos);
    if (pos != text.size())
        return false;
    // The numbers have not been range-checked so far; a month 13 or a 30 February is turned down
    // here.
    return TryEncodeDate(year, month, day, result);
}

TDateTime StrToDate(const QString& text) {
    TDateTime result = 0;
    if (!TryStrToDate(text, result))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return result;
}

QString DateToStr(TDateTime value) {
    return FormatDateTime(Formats().ShortDateFormat, value);
}

QString FormatDateTime(const QString& format, TDateTime value) {
    QString out;
    // An empty format means "c": the short date, with the long time added unless it is midnight.
    AppendFormatted(out, format.isEmpty() ? QStringLiteral("c") : format, Split(value), 0);
    return out;
}

int StrToInt(const QString& text) {
    int pos = 0;
    SkipBlanks(text, pos);
    bool negative = false;
    if (pos < text.size() && (text[pos] == QLatin1Char('-') || text[pos] == QLatin1Char('+'))) {
        negative = text[pos] == QLatin1Char('-');
        ++pos;
    }
    const int digitsStart = pos;
    long long value = 0;
    while (pos < text.size() && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9')) {
        value = value * 10 + (text[pos].unicode() - '0');
        // The limit is one above INT_MAX because the magnitude of INT_MIN must pass. Stopping here
        // keeps value from overflowing on long input and leaves pos before the end, so the check
        // below throws.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
        ++pos;
    }
    // Rejects a missing number, such as "" or "-", and anything after the digits, trailing blanks
    // included. 2147483648 is accepted only with a minus sign.
    if (pos == digitsStart || pos != text.size() || (!negative && value > INT_MAX) ||
        value > static_cast<long long>(INT_MAX) + 1)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    // Negated while still a long long, since 2147483648 does not fit an int but -2147483648 does.
    return static_cast<int>(negative ? -value : value);
}

QString IntToStr(int value) {
    return QString::number(value);
}

} // namespace platform
