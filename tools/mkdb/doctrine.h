#pragma once
// The doctrine tables of the almanac database, derived from the classical
// rules of the five movements and six qi. Each rule lives in one function
// here; the table builders only compose its results into rows and cells.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <stdexcept>
#include <vector>

namespace doctrine {

// A build failure with a message fit for the user (missing file, bad key).
class DoctrineError : public std::runtime_error {
public:
    explicit DoctrineError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// ---- Elements -------------------------------------------------------------

// In generating order: wood → fire → earth → metal → water → wood.
enum class Element { Wood, Fire, Earth, Metal, Water };

QString ElementChar(Element e); // 木 火 土 金 水
bool Generates(Element a, Element b);
bool Restrains(Element a, Element b); // 木克土, 土克水, 水克火, 火克金, 金克木

// ---- Stems and branches ---------------------------------------------------

inline constexpr int kStemCount = 10;
inline constexpr int kBranchCount = 12;

QString StemName(int stem);     // 0 甲 .. 9 癸
QString BranchName(int branch); // 0 子 .. 11 亥
// The index of a one-character name; -1 when it is none.
int StemIndex(const QString& name);
int BranchIndex(const QString& name);

// 寅卯 木, 巳午 火, 申酉 金, 亥子 水, 辰戌丑未 土.
Element BranchElement(int branch);
// The branches where a movement stands on its own place (岁会): the four
// cardinal branches 子午卯酉 and the four earth branches 辰戌丑未.
bool IsProperPlaceBranch(int branch);

// ---- Movements ------------------------------------------------------------

enum class Tone { Tai, Shao, Ping }; // excess 太, deficient 少, balanced 平

struct Movement {
    Element element;
    Tone tone;
    bool operator==(const Movement&) const = default;
};

// "太宫(土)": tone, note (角徵宫商羽) and element in ASCII parentheses.
QString MovementCell(Movement m);
// Every 太 and 少 replaced by 平: the balanced form of a movement text.
QString BalancedForm(const QString& movementCell);

bool IsExcessStem(int stem); // 甲丙戊庚壬
// 甲己土 乙庚金 丙辛水 丁壬木 戊癸火, 太 for excess stems.
Movement YearMovement(int stem);
// 主运: 角 徵 宫 商 羽, tones alternating through the year movement's tone.
std::array<Movement, 5> HostMovements(int stem);
// 客运: from the year movement in generating order, 太 and 少 alternating.
std::array<Movement, 5> GuestMovements(int stem);
// 客运2: as 客运, but each tone keeps its 太 or 少 of the year's 主运.
std::array<Movement, 5> GuestMovementsHostTones(int stem);

// ---- Qi -------------------------------------------------------------------

// In the guest cycle order.
enum class Qi { JueYin, ShaoYin, TaiYin, ShaoYang, YangMing, TaiYang };

QString QiName(Qi q);      // full: "厥阴风木"
QString QiShortName(Qi q); // "厥阴"
Element QiElement(Qi q);   // both fires are 火

// 主气: 厥阴风木 少阴君火 少阳相火 太阴湿土 阳明燥金 太阳寒水.
std::array<Qi, 6> HostQi();
// 客气 of a year branch: the guest cycle with the governing qi on the third
// step and the qi in the fountain on the last.
std::array<Qi, 6> GuestQi(int branch);
Qi SiTian(int branch);  // governing qi
Qi ZaiQuan(int branch); // qi in the fountain

// The host–guest judgement of one qi step: 相得 or 不相得 and 顺 or 逆.
struct HostGuest {
    bool getOn;       // 相得: same or generating elements
    bool smooth;      // 顺 (从) or 逆
    QString relation; // a short phrase: "客生主", "主克客", "君位臣", ...
};
HostGuest JudgeHostGuest(Qi host, Qi guest);
// The shown cell, e.g. "主木客火,相得,顺".
QString HostGuestCell(Qi host, Qi guest);

// ---- The sixty years ------------------------------------------------------

// Whether a stem and branch form one of the sixty pairs (same parity).
bool IsJiaziPair(int stem, int branch);

bool IsTianFu(int stem, int branch);      // 天符
bool IsSuiHui(int stem, int branch);      // 岁会
bool IsTaiYiTianFu(int stem, int branch); // 太乙天符
bool IsTongTianFu(int stem, int branch);  // 同天符
bool IsTongSuiHui(int stem, int branch);  // 同岁会
// The relation of the year movement to the governing qi, one of five:
// 天符 (the same element), 顺化 (气生运), 天刑 (气克运), 小逆 (运生气),
// 不和 (运克气); twelve years each.
QString YearRelation(int stem, int branch);
// The 同化 names that apply, best first (太乙天符 stands for 天符 and 岁会).
QStringList TongHuaNames(int stem, int branch);
// The names of a year: its 同化 names, then its relation unless that is
// 天符, which the 同化 names already hold.
QStringList YearNames(int stem, int branch);
// The name cell of 甲子表: the 同化 names joined by 、, then the relation
// after a comma, e.g. "岁会,天刑", "岁会、同天符,不和", "天符", "顺化".
QString YearNameCell(int stem, int branch);
bool IsTongHua(int stem, int branch);
// 平气: an excess movement restrained by the governing qi, or a deficient
// movement given its own element by the governing qi or the year branch.
bool IsPingQi(int stem, int branch);

// The year's own combined flavours of 六元正纪大论 ("其化上…，中…，下…，
// 药食宜也"), one entry for each of its thirty pairs of years, in the
// chapter's order and words.
struct YearPairFlavours {
    QString first, second; // the pair of years, "甲子", "甲午"
    QString upper, middle, lower;
};
const std::vector<YearPairFlavours>& YearPairFlavourTable();
// The entry whose pair holds the year. Throws DoctrineError when none does.
const YearPairFlavours& FlavoursOfYear(int stem, int branch);

// ---- Table rows -----------------------------------------------------------

struct Table {
    QString name;
    QStringList columns;
    std::vector<QVariantList> rows;
};

inline const QStringList kYunSteps = {"初运", "二运", "三运", "四运", "终运"};
inline const QStringList kQiSteps = {"初气", "气二", "气三", "气四", "气五", "终气"};

Table YunTable();
Table QiTable();
Table JiaziTable();
Table TianganHeTable();

} // namespace doctrine
