/*
 * Derives, from a year's stem and branch alone, its movement, its governing and guest qi, the
 * relations between them, and the texts and table rows that state them. Elements and qi are
 * handled as positions in cycles of five and six, so generating, restraining and the sequences of
 * steps are all index arithmetic. The stem gives the year movement and from it the host and guest
 * movements; the branch gives the governing qi and from it the six guest qi. The year predicates
 * compare the two sides, the text builders turn the results into sentences, and the table
 * functions at the end run over the stems, the branches or the sixty pairs. The only shared data
 * are constant tables indexed by the enum values, so their order must match the enums.
 */
#include "doctrine.h"

#include <algorithm>
#include <cstdlib>

namespace doctrine {

namespace {

int Index(Element e) {
    return static_cast<int>(e);
}
// Wraps any integer into the five-element cycle. The second addition is needed because % keeps the
// sign of a negative operand in C++: -1 gives 4, which is water.
Element ElementAt(int i) {
    return static_cast<Element>(((i % 5) + 5) % 5);
}
int Index(Qi q) {
    return static_cast<int>(q);
}
// GuestQi counts back from the governing qi and so really passes negative values here: -2 becomes
// 4, 阳明.
Qi QiAt(int i) {
    return static_cast<Qi>(((i % 6) + 6) % 6);
}

// ---- Per-element facts ----

// The notes of the five tones, in the element order.
const QString kNotes[5] = {"角", "徵", "宫", "商", "羽"};
// Indexed by element like the other tables in this group: 木 0, 火 1, 土 2, 金 3, 水 4. Reordering one
// of them would silently pair an element with the wrong organ or flavour.
const QString kOrgans[5] = {"肝", "心", "脾", "肺", "肾"};
// The flavour that drains and the one that tonifies an element's place
// (至真要大论: 木位之主,其泻以酸,其补以辛 ...).
const QString kDrainFlavour[5] = {"酸", "甘", "苦", "辛", "咸"};
const QString kTonifyFlavour[5] = {"辛", "咸", "甘", "酸", "苦"};
// What to be sparing with while an element's qi rules (用热远热 ...).
const QString kAvoid[5] = {"温药", "热药", "滋腻助湿之品", "凉药", "寒药"};

// ---- Per-qi facts (至真要大论) ----

struct QiFacts {
    // The full name must start with its two-character short form, because QiShortName simply takes
    // the first two characters.
    QString name;
    QString excess;  // the excess it brings: 风 热 湿 火 燥 寒
    QString sitian;  // treatment as governing qi (…淫所胜)
    QString zaiquan; // treatment as qi in the fountain (…淫于内)
    QString guest;   // treatment as a step's guest qi (…之客)
    // Illness when, under this qi as governing qi / qi in the fountain,
    // the guest or the host prevails, in short modern words.
    QString sitianGuestWins, sitianHostWins;
    QString zaiquanGuestWins, zaiquanHostWins;
};

// Rows are in the numeric order of Qi, since Facts indexes them directly: 厥阴, 少阴, 太阴, 少阳, 阳明, 太阳.
// This is the cycle QiAt walks, not the order of the host steps.
const QiFacts kQiFacts[6] = {
    {"厥阴风木", "风", "平以辛凉,佐以苦甘,以甘缓之,以酸泻之", "治以辛凉,佐以苦,以甘缓之,以辛散之",
     "以辛补之,以酸泻之,以甘缓之", "耳鸣眩晕,甚则咳嗽", "胸胁疼痛,舌强难言",
     "大关节不利,内为痉强拘急", "筋骨摇动,腰腹时痛"},
    {"少阴君火", "热", "平以咸寒,佐以苦甘,以酸收之", "治以咸寒,佐以甘苦,以酸收之,以苦发之",
     "以咸补之,以甘泻之,以咸收之", "鼻塞喷嚏,颈项强,肩背热,头痛耳聋", "心热烦躁,甚则胁痛支满",
     "腰尻股膝足痛,浮肿不能久立,二便异常", "厥气上行,心痛发热,四肢厥冷"},
    {"太阴湿土", "湿", "平以苦热,佐以酸辛,以苦燥之,以淡泄之", "治以苦热,佐以酸淡,以苦燥之,以淡泄之",
     "以甘补之,以苦泻之,以甘缓之", "头面浮肿,呼吸气喘", "胸腹胀满,食后昏闷",
     "足痿下重,二便失常,湿注而泄", "寒气逆满,饮食不下,甚则为疝"},
    {"少阳相火", "火", "平以酸冷,佐以苦甘,以酸收之,以苦发之,以酸复之",
     "治以咸冷,佐以苦辛,以酸收之,以苦发之", "以咸补之,以甘泻之,以咸软之",
     "丹疹疮疡,呕逆喉痹,头痛耳聋", "胸满咳嗽仰息,甚则咳血", "腰腹痛而反恶寒,甚则下白溺白",
     "热反上行,心痛发热,格中而呕"},
    {"阳明燥金", "燥", "平以苦湿,佐以酸辛,以苦下之", "治以苦温,佐以甘辛,以苦下之",
     "以酸补之,以辛泻之,以苦泄之", "清气内余,咳嗽衄血,咽塞,心膈中热",
     "清气内余,咳嗽衄血,咽塞,心膈中热", "清气动下,少腹坚满,频频泄泻", "腰重腹痛,少腹生寒,大便溏泄"},
    {"太阳寒水", "寒", "平以辛热,佐以甘苦,以咸泻之", "治以甘热,佐以苦辛,以咸泻之,以辛润之,以苦坚之",
     "以苦补之,以咸泻之,以苦坚之,以辛润之", "胸中不利,流清涕,感寒则咳", "喉中鸣响",
     "寒气内余,腰尻痛,屈伸不利", "寒气内余,腰尻痛,屈伸不利"},
};

const QiFacts& Facts(Qi q) {
    return kQiFacts[Index(q)];
}

// ---- Step facts ----

const QString kQiStepLong[6] = {"初之气", "二之气", "三之气", "四之气", "五之气", "终之气"};
const QString kQiStepSpan[6] = {"大寒至春分", "春分至小满", "小满至大暑",
                                "大暑至秋分", "秋分至小雪", "小雪至大寒"};

// The first n comma-separated clauses of a treatment formula.
QString FirstClauses(const QString& formula, int n) {
    // The separator must be the same comma the formulas in kQiFacts use. With n = 2,
    // 平以辛凉,佐以苦甘,以甘缓之,以酸泻之 is cut to 平以辛凉,佐以苦甘; a formula with fewer clauses comes back whole.
    return formula.split(',').mid(0, n).join(',');
}

QString ElementOf(Qi q) {
    return ElementChar(QiElement(q));
}

// Parity 0 gives 甲丙戊庚壬 and parity 1 gives 乙丁己辛癸, the five stems that can be paired with a branch
// of that parity.
QString StemsOfParity(int parity) {
    QString s;
    for (int stem = parity; stem < kStemCount; stem += 2) {
        s += StemName(stem);
    }
    return s;
}

} // namespace

// ---- Elements ----

QString ElementChar(Element e) {
    static const QString chars[5] = {"木", "火", "土", "金", "水"};
    return chars[Index(e)];
}

// True when b directly follows a in the cycle; water generates wood through the wrap-around.
// Together with equality and Restrains, taken in both directions, this covers every pair of
// elements, which is why the callers' last case needs no test.
bool Generates(Element a, Element b) {
    return ElementAt(Index(a) + 1) == b;
}
// True when b lies two places after a: wood (0) restrains earth (2), and metal (3) restrains wood
// (5 wraps to 0).
bool Restrains(Element a, Element b) {
    return ElementAt(Index(a) + 2) == b;
}

// ---- Stems and branches ----

namespace {
const QString kStems = "甲乙丙丁戊己庚辛壬癸";
const QString kBranches = "子丑寅卯辰巳午未申酉戌亥";
} // namespace

// Expects 0 to kStemCount - 1; the index is not checked here. Input from outside should be tested
// first, for example with IsJiaziPair.
QString StemName(int stem) {
    return kStems.at(stem);
}
QString BranchName(int branch) {
    return kBranches.at(branch);
}

// The length test comes first because indexOf searches for substrings: 甲乙 would be found at 0 and
// pass for 甲. An unknown single character gives -1 as well.
int StemIndex(const QString& name) {
    return name.size() == 1 ? static_cast<int>(kStems.indexOf(name)) : -1;
}
int BranchIndex(const QString& name) {
    return name.size() == 1 ? static_cast<int>(kBranches.indexOf(name)) : -1;
}

// The branch must be 0 to 11, as it indexes the array directly. Earth appears four times, at 丑辰未戌,
// and each other element twice.
Element BranchElement(int branch) {
    static const Element elements[12] = {
        Element::Water, Element::Earth, Element::Wood,  Element::Wood,
        Element::Earth, Element::Fire,  Element::Fire,  Element::Earth,
        Element::Metal, Element::Metal, Element::Earth, Element::Water,
    };
    return elements[branch];
}

bool IsProperPlaceBranch(int branch) {
    // 寅 巳 申 亥 are the four corners: no movement stands on its own place there.
    return branch % 3 != 2;
}

// ---- Movements ----

QString MovementCell(Movement m) {
    // Indexed by the numeric value of Tone, so the order 太, 少, 平 must follow that enum. A strong
    // earth movement reads 太宫(土).
    static const QString tones[3] = {"太", "少", "平"};
    return tones[static_cast<int>(m.tone)] + kNotes[Index(m.element)] + "(" +
           ElementChar(m.element) + ")";
}

// Works on the finished text rather than on a Movement. That is enough because 太 and 少 occur in
// none of the notes or element names, so only the tone changes: 太宫(土) becomes 平宫(土).
QString BalancedForm(const QString& movementCell) {
    QString s = movementCell;
    s.replace("太", "平");
    s.replace("少", "平");
    return s;
}

// 甲丙戊庚壬 have even indexes and are the excess stems; the odd ones are deficient. IsJiaziPair ties
// branch parity to stem parity, so a branch alone also settles this.
bool IsExcessStem(int stem) {
    return stem % 2 == 0;
}

// Stems five apart share an element but differ in parity and therefore in tone. For 丁 (3), 2 + 3
// wraps to 0, wood, and the odd index gives 少角(木); 壬 (8) gives 太角(木).
Movement YearMovement(int stem) {
    // 甲己土 乙庚金 丙辛水 丁壬木 戊癸火: earth first, then the generating order.
    const Element e = ElementAt(Index(Element::Earth) + stem % 5);
    return {e, IsExcessStem(stem) ? Tone::Tai : Tone::Shao};
}

namespace {
// Expects Tai or Shao, the only tones YearMovement produces; it has no answer of its own for a
// balanced tone.
Tone Flip(Tone t) {
    return t == Tone::Tai ? Tone::Shao : Tone::Tai;
}
Tone Alternate(Tone start, int steps) {
    return steps % 2 == 0 ? start : Flip(start);
}
} // namespace

std::array<Movement, 5> HostMovements(int stem) {
    // The host sequence always runs 角 to 羽; it passes through the year
    // movement's note with the year's tone, the tones alternating.
    const Movement year = YearMovement(stem);
    // Step i holds the element with index i, a layout GuestMovementsHostTones relies on. For 甲,
    // earth is 太 at index 2, and alternating outwards gives 太角, 少徵, 太宫, 少商, 太羽.
    std::array<Movement, 5> steps{};
    for (int i = 0; i < 5; ++i) {
        steps[i] = {ElementAt(i), Alternate(year.tone, std::abs(i - Index(year.element)))};
    }
    return steps;
}

// The guest sequence starts at the year movement itself and goes round the generating cycle, the
// tones alternating from the first step. For 甲 it is 太宫, 少商, 太羽, 少角, 太徵.
std::array<Movement, 5> GuestMovements(int stem) {
    const Movement year = YearMovement(stem);
    std::array<Movement, 5> steps{};
    for (int i = 0; i < 5; ++i) {
        steps[i] = {ElementAt(Index(year.element) + i), Alternate(year.tone, i)};
    }
    return steps;
}

// Keeps the guest order but takes each note's tone from the host sequence. The two versions part
// only after the sequence wraps from 羽 to 角: for 甲 the last two steps become 太角, 少徵 instead of 少角,
// 太徵. For 丁 and 壬, which start at 角, they are the same.
std::array<Movement, 5> GuestMovementsHostTones(int stem) {
    const std::array<Movement, 5> host = HostMovements(stem);
    std::array<Movement, 5> steps = GuestMovements(stem);
    for (Movement& m : steps) {
        m.tone = host[Index(m.element)].tone;
    }
    return steps;
}

// ---- Qi ----

QString QiName(Qi q) {
    return Facts(q).name;
}
QString QiShortName(Qi q) {
    return Facts(q).name.left(2);
}

// Two qi map to fire, so equal elements do not mean equal qi. Code that must tell 少阴 from 少阳 has
// to compare the Qi values.
Element QiElement(Qi q) {
    static const Element elements[6] = {Element::Wood, Element::Fire,  Element::Earth,
                                        Element::Fire, Element::Metal, Element::Water};
    return elements[Index(q)];
}

// Fixed for every year. 少阳 stands before 太阴 here, the reverse of the Qi cycle, so that the
// elements follow the generating order; the list therefore cannot be built with QiAt.
std::array<Qi, 6> HostQi() {
    return {Qi::JueYin, Qi::ShaoYin, Qi::ShaoYang, Qi::TaiYin, Qi::YangMing, Qi::TaiYang};
}

// Branches six apart share a governing qi. 子 (0) gives 1, 少阴; 巳 (5) gives 6, which wraps to 0, 厥阴.
Qi SiTian(int branch) {
    // 子午 少阴, 丑未 太阴, 寅申 少阳, 卯酉 阳明, 辰戌 太阳, 巳亥 厥阴.
    return QiAt(branch % 6 + 1);
}

// Places the governing qi on the third step (k = 2) and lets the others follow the Qi cycle on
// both sides of it. For 子 this runs 太阳, 厥阴, 少阴, 太阴, 少阳, 阳明.
std::array<Qi, 6> GuestQi(int branch) {
    const int third = Index(SiTian(branch));
    std::array<Qi, 6> steps{};
    for (int k = 0; k < 6; ++k) {
        steps[k] = QiAt(third + k - 2);
    }
    return steps;
}

// The qi in the fountain is the guest of the last step, three places after the governing qi in the
// cycle. The two never share an element, so 天符 and 同天符 or 同岁会 cannot hold for the same year.
Qi ZaiQuan(int branch) {
    return GuestQi(branch)[5];
}

// Yields whether the two qi get on, whether the order is smooth, and the name of the relation.
// That name doubles as a key: HostGuestCell prints it, and HostGuestSentence and RulerAnalysis
// compare against it, so a changed wording must be changed there too.
HostGuest JudgeHostGuest(Qi host, Qi guest) {
    const Element h = QiElement(host);
    const Element g = QiElement(guest);
    // Must precede the element test below, since two equal qi also have equal elements and would
    // otherwise be taken for the two fires.
    if (host == guest) {
        return {true, true, "同气"};
    }
    if (h == g) {
        // The two fires: 君位臣则顺, 臣位君则逆. The sovereign fire as guest
        // on the minister fire's step is 君位臣; the minister fire as guest
        // on the sovereign's step is 臣位君.
        return guest == Qi::ShaoYin ? HostGuest{true, true, "君位臣"}
                                    : HostGuest{true, false, "臣位君"};
    }
    if (Generates(g, h)) {
        return {true, true, "客生主"};
    }
    if (Generates(h, g)) {
        return {true, true, "主生客"};
    }
    if (Restrains(g, h)) {
        return {false, true, "客克主"}; // 客胜为从
    }
    return {false, false, "主克客"}; // 主胜为逆
}

// For the two fires the relation's name takes the place of 相得 or 不相得. Host 少阴 with guest 少阳 gives
// 主火客火,臣位君,逆; host 厥阴 with guest 太阳 gives 主木客水,相得,顺.
QString HostGuestCell(Qi host, Qi guest) {
    const HostGuest j = JudgeHostGuest(host, guest);
    const bool fires = host != guest && QiElement(host) == QiElement(guest);
    return "主" + ElementOf(host) + "客" + ElementOf(guest) + "," +
           (fires ? j.relation : (j.getOn ? "相得" : "不相得")) + "," + (j.smooth ? "顺" : "逆");
}

// ---- The sixty years ----

bool IsJiaziPair(int stem, int branch) {
    // Both cycles have even length, so stepping them together keeps their parities equal, and just
    // 60 of the 120 combinations occur. 甲子 passes and 甲丑 does not; an index out of range, negative
    // ones included, gives false.
    return stem >= 0 && stem < kStemCount && branch >= 0 && branch < kBranchCount &&
           stem % 2 == branch % 2;
}

// Movement and governing qi share an element, as in 戊子, where both are fire.
bool IsTianFu(int stem, int branch) {
    return YearMovement(stem).element == QiElement(SiTian(branch));
}

// The branch must also stand on its proper place, so a matching element alone is not enough: 壬寅
// has wood on both sides but fails because 寅 is a corner.
bool IsSuiHui(int stem, int branch) {
    return IsProperPlaceBranch(branch) && YearMovement(stem).element == BranchElement(branch);
}

bool IsTaiYiTianFu(int stem, int branch) {
    return IsTianFu(stem, branch) && IsSuiHui(stem, branch);
}

// Like 天符 but measured against the qi in the fountain, and for excess stems only. In 甲辰 the
// movement and 太阴 are both earth. IsTongSuiHui is the same test for deficient stems, so one year
// cannot satisfy both.
bool IsTongTianFu(int stem, int branch) {
    return IsExcessStem(stem) && YearMovement(stem).element == QiElement(ZaiQuan(branch));
}

bool IsTongSuiHui(int stem, int branch) {
    return !IsExcessStem(stem) && YearMovement(stem).element == QiElement(ZaiQuan(branch));
}

bool IsTongHua(int stem, int branch) {
    return IsTianFu(stem, branch) || IsSuiHui(stem, branch) || IsTongTianFu(stem, branch) ||
           IsTongSuiHui(stem, branch);
}

// Tests the five possible relations from the side of the qi; what is left at the end is the
// movement restraining the qi. For 甲子, fire above generates the earth movement, hence 顺化. The
// result is 天符 exactly when IsTianFu holds.
QString YearRelation(int stem, int branch) {
    const Element qi = QiElement(SiTian(branch));
    const Element yun = YearMovement(stem).element;
    if (qi == yun) {
        return "天符";
    }
    if (Generates(qi, yun)) {
        return "顺化";
    }
    if (Restrains(qi, yun)) {
        return "天刑";
    }
    if (Generates(yun, qi)) {
        return "小逆";
    }
    return "不和";
}

// A year can carry two names: 甲辰 yields 岁会 and 同天符. A year with none of these yields an empty
// list.
QStringList TongHuaNames(int stem, int branch) {
    QStringList names;
    if (IsTaiYiTianFu(stem, branch)) {
        names << "太乙天符"; // already both 天符 and 岁会
    } else {
        if (IsTianFu(stem, branch)) {
            names << "天符";
        }
        if (IsSuiHui(stem, branch)) {
            names << "岁会";
        }
    }
    if (IsTongTianFu(stem, branch)) {
        names << "同天符";
    }
    if (IsTongSuiHui(stem, branch)) {
        names << "同岁会";
    }
    return names;
}

// The relation of movement and qi, unless the 同化 name 天符 says it already.
static QString RelationBesideTongHua(int stem, int branch) {
    const QString relation = YearRelation(stem, branch);
    return relation == "天符" ? QString() : relation;
}

// The list is never empty: the relation is left out only when it is 天符, and then TongHuaNames has
// already supplied 天符 or 太乙天符. YearJudgement writes one clause per entry.
QStringList YearNames(int stem, int branch) {
    QStringList names = TongHuaNames(stem, branch);
    const QString relation = RelationBesideTongHua(stem, branch);
    if (!relation.isEmpty()) {
        names << relation;
    }
    return names;
}

QString YearNameCell(int stem, int branch) {
    QStringList parts{TongHuaNames(stem, branch).join("、"), RelationBesideTongHua(stem, branch)};
    // Either part can be empty, and removing it avoids a stray comma. 甲辰 reads 岁会、同天符,不和, while 甲子
    // reads just 顺化.
    parts.removeAll(QString());
    return parts.join(",");
}

namespace {
// An excess movement held down by the governing qi, as in 戊辰, where water above restrains fire.
bool ExcessRestrained(int stem, int branch) {
    return IsExcessStem(stem) && Restrains(QiElement(SiTian(branch)), YearMovement(stem).element);
}
bool DeficientHelpedByQi(int stem, int branch) {
    return !IsExcessStem(stem) && QiElement(SiTian(branch)) == YearMovement(stem).element;
}
// Unlike IsSuiHui, this accepts the corner branches: 辛亥 counts as helped, since both are water,
// although it is not 岁会.
bool DeficientHelpedByBranch(int stem, int branch) {
    return !IsExcessStem(stem) && BranchElement(branch) == YearMovement(stem).element;
}
} // namespace

// An excess year has one way to balance and a deficient year two. PingJudgement uses the same
// three predicates for its wording, so a new condition must be added in both places or the flag
// and the text will disagree.
bool IsPingQi(int stem, int branch) {
    return ExcessRestrained(stem, branch) || DeficientHelpedByQi(stem, branch) ||
           DeficientHelpedByBranch(stem, branch);
}

// ---- The year flavours of 六元正纪大论 ----

const std::vector<YearPairFlavours>& YearPairFlavourTable() {
    // "其化上…，中…，下…，药食宜也" of each pair, as the chapter lists them.
    static const std::vector<YearPairFlavours> table = {
        {"甲子", "甲午", "咸寒", "苦热", "酸热"},
        {"乙丑", "乙未", "苦热", "酸和", "甘热"},
        {"丙寅", "丙申", "咸寒", "咸温", "辛温"},
        {"丁卯", "丁酉", "苦小温", "辛和", "咸寒"},
        {"戊辰", "戊戌", "苦温", "甘和", "甘温"},
        {"己巳", "己亥", "辛凉", "甘和", "咸寒"},
        {"庚午", "庚子", "咸寒", "辛温", "酸温"},
        {"辛未", "辛丑", "苦热", "苦和", "苦热"},
        {"壬申", "壬寅", "咸寒", "酸和", "辛凉"},
        {"癸酉", "癸卯", "苦小温", "咸温", "咸寒"},
        {"甲戌", "甲辰", "苦热", "苦温", "苦温"},
        {"乙亥", "乙巳", "辛凉", "酸和", "咸寒"},
        {"丙子", "丙午", "咸寒", "咸热", "酸温"},
        {"丁丑", "丁未", "苦温", "辛温", "甘热"},
        {"戊寅", "戊申", "咸寒", "甘和", "辛凉"},
        {"己卯", "己酉", "苦小温", "甘和", "咸寒"},
        {"庚辰", "庚戌", "苦热", "辛温", "甘热"},
        {"辛巳", "辛亥", "辛凉", "苦和", "咸寒"},
        {"壬午", "壬子", "咸寒", "酸凉", "酸温"},
        {"癸未", "癸丑", "苦温", "咸温", "甘热"},
        {"甲申", "甲寅", "咸寒", "咸和", "辛凉"},
        {"乙酉", "乙卯", "苦小温", "苦和", "咸寒"},
        // The chapter's text writes this pair's first year 丙戊, a slip for 丙戌.
        {"丙戌", "丙辰", "苦热", "咸温", "甘热"},
        {"丁亥", "丁巳", "辛凉", "辛和", "咸寒"},
        {"戊子", "戊午", "咸寒", "甘寒", "酸温"},
        {"己丑", "己未", "苦热", "甘和", "甘热"},
        {"庚寅", "庚申", "咸寒", "辛温", "辛凉"},
        {"辛卯", "辛酉", "苦小温", "苦和", "咸寒"},
        {"壬辰", "壬戌", "苦温", "酸和", "甘温"},
        {"癸巳", "癸亥", "辛凉", "咸和", "咸寒"},
    };
    // Built once, on the first call, and kept until the program ends, so references to its rows
    // stay valid for callers.
    return table;
}

// Looks for the year's two-character name in either column of the pair table. All sixty years are
// listed, so only a combination outside the cycle, such as 甲丑, reaches the throw.
const YearPairFlavours& FlavoursOfYear(int stem, int branch) {
    const QString year = StemName(stem) + BranchName(branch);
    for (const YearPairFlavours& f : YearPairFlavourTable()) {
        if (f.first == year || f.second == year) {
            return f;
        }
    }
    throw DoctrineError("no year flavours of 六元正纪大论 for " + year);
}

// ---- Texts of the sixty years ----

namespace {

// Expects a name produced by YearNames. The last return stands for 不和 and takes any other text
// too, so a new name needs its own case above it.
QString NameClause(const QString& name, int stem, int branch) {
    const QString yun = ElementChar(YearMovement(stem).element);
    const QString qi = ElementOf(SiTian(branch));
    if (name == "太乙天符") {
        return "运与司天、年支三者同气(" + yun + "),名为贵人,中邪者病暴而死";
    }
    if (name == "天符") {
        return "运与司天同气(" + yun + "),名为执法,中邪者病速而危";
    }
    if (name == "岁会") {
        return "运临年支" + BranchName(branch) + "本位(" + yun + "),名为行令,中邪者病徐而持";
    }
    if (name == "同天符") {
        return "太过之运与在泉同气(" + yun + "),其化同天符";
    }
    if (name == "同岁会") {
        return "不及之运与在泉同气(" + yun + "),其化同岁会";
    }
    if (name == "顺化") {
        return "司天" + qi + "生运" + yun + ",气生运,为顺化,其年较平和";
    }
    if (name == "天刑") {
        return "司天" + qi + "克运" + yun + ",气克运,为天刑,其年多灾变";
    }
    if (name == "小逆") {
        return "运" + yun + "生司天" + qi + ",运生气,为小逆,其年小有不和";
    }
    return "运" + yun + "克司天" + qi + ",运克气,为不和,其年多不调";
}

QString YearJudgement(int stem, int branch) {
    QStringList clauses;
    for (const QString& name : YearNames(stem, branch)) {
        clauses << NameClause(name, stem, branch);
    }
    return "岁运" + MovementCell(YearMovement(stem)) + ",司天" + QiName(SiTian(branch)) + ",在泉" +
           QiName(ZaiQuan(branch)) + ";" + clauses.join(";") + ".";
}

// Gives the reason behind IsPingQi in words. The excess half weighs only the governing qi; the
// deficient half weighs the governing qi and the year branch.
QString PingJudgement(int stem, int branch) {
    const Movement year = YearMovement(stem);
    const QString e = ElementChar(year.element);
    const Qi sitian = SiTian(branch);
    const QString qi = "司天" + QiName(sitian);
    const QString b = "年支" + BranchName(branch) + "(" + ElementChar(BranchElement(branch)) + ")";
    if (IsExcessStem(stem)) {
        const QString head = e + "运太过,";
        if (ExcessRestrained(stem, branch)) {
            return head + "受" + qi + "所克,太过被抑,是为平气.";
        }
        // The restraining case has already returned, so four relations remain: same element, qi
        // generating the movement, and the movement generating or restraining the qi.
        const Element q = QiElement(sitian);
        QString why;
        if (q == year.element) {
            why = "与运同气,反助其盛";
        } else if (Generates(q, year.element)) {
            why = "生运,反助其盛";
        } else {
            // The QString wrapper is required, because two plain character pointers cannot be
            // joined with +. In 壬子 wood generates the fire above, giving 为运所生; in 丙寅 water
            // restrains it, giving 为运所克.
            why = QString("为运所") + (Generates(year.element, q) ? "生" : "克") + ",不能抑运";
        }
        return head + qi + why + ",非平气.";
    }
    const QString head = e + "运不及,";
    const bool byQi = DeficientHelpedByQi(stem, branch);
    const bool byBranch = DeficientHelpedByBranch(stem, branch);
    // Tested before the single causes, either of which would also match and drop the other from
    // the text. 己丑 is such a year: 太阴 above and 丑 itself are both earth.
    if (byQi && byBranch) {
        return head + "得" + qi + "与" + b + "同气相助,不及得助,是为平气.";
    }
    if (byQi) {
        return head + "得" + qi + "同气相助,不及得助,是为平气.";
    }
    if (byBranch) {
        return head + "得" + b + "同气相助,不及得助,是为平气.";
    }
    // The 干德符 exception depends on the stem of the handover day, which is not an input here. The
    // text therefore only mentions it, and IsPingQi stays false for such a year.
    return head + qi + "与" + b +
           "皆不与运同气,不及未得助,非平气;若交运日干与年干相合(干德符),亦为平气.";
}

// The principle of the year's concurrent treatment. It agrees with the
// balanced-qi judgement of the same year: a balanced year is never told to
// cut down an excess of the whole year, and where the qi in the fountain of
// the movement's own element changes the second half, the text says so.
QString TongZhiPrinciple(int stem, int branch) {
    const Movement year = YearMovement(stem);
    const int e = Index(year.element);
    const bool excess = IsExcessStem(stem);
    const QString yun = ElementChar(year.element);
    // Two places on is the element Restrains would name: an earth movement (2) leads to water (4),
    // so 肾 is the organ to protect.
    const QString weak = kOrgans[(e + 2) % 5]; // the organ the movement restrains
    // The order of these cases decides the text when several names apply. 太乙天符 years are caught
    // here and never reach the 岁会 case, and 甲辰, both 同天符 and 岁会, gets the 同天符 text.
    if (IsTianFu(stem, branch)) {
        return excess ? "运与司天同为" + yun + ",一气独盛,治当以其所不胜之气味平之,并顾护" + weak
                      : "不及之运得司天同气(" + yun + ")相助,气和而专,治宜调和,防其偏盛";
    }
    if (IsTongTianFu(stem, branch)) {
        // Met in 庚子 and 庚午: fire above restrains the metal movement in the first half of the year,
        // while 阳明 in the fountain strengthens it in the second, so the advice changes halfway.
        if (ExcessRestrained(stem, branch)) {
            return "太过之运受司天" + ElementOf(SiTian(branch)) +
                   "所制,上半年其气得平,治宜顺其自平,勿过攻伐;下半年运与在泉同为" + yun +
                   ",其气复盛,治当折其偏盛,顾护" + weak;
        }
        return "运与在泉同为" + yun + ",下半年其气尤盛,治当折其偏盛,顾护" + weak;
    }
    if (IsTongSuiHui(stem, branch)) {
        // A deficient movement that the qi in the fountain supports is helped,
        // not in excess.
        return "不及之运得在泉" + QiName(ZaiQuan(branch)) + "同气(" + yun +
               ")相助,下半年气和而专,治宜调和,防其偏盛";
    }
    if (IsSuiHui(stem, branch)) {
        return excess ? "运临本位,太过之气盛而持久,治宜泻其有余,防病迁延,顾护" + weak
                      : "运临本位,气和而久,治宜守常调和,防病迁延,顾护" + weak;
    }
    // The 同化 cases have all returned by now, so the relation cannot be 天符. 顺化, 天刑 and 小逆 are
    // tested by name, and the final return is left for 不和.
    const QString relation = YearRelation(stem, branch);
    if (relation == "顺化") {
        if (excess) {
            return "气生运,太过之运更盛,治宜泻其有余,顾护" + weak;
        }
        return IsPingQi(stem, branch) ? "气生运,不及之运得助,治以调和为主"
                                      : "气生运,不及之运虽得其生,未至于平,治以调和为主";
    }
    if (relation == "天刑") {
        // A deficient movement needs its own organ nourished, hence index e rather than the
        // restrained organ in weak: for 丁酉, wood under metal, it is 肝.
        return excess ? "气克运,太过之运受制,治宜顺其自平,勿过攻伐"
                      : "气克运,不及之运更衰,治宜扶运抑气,补养" + kOrgans[e];
    }
    if (relation == "小逆") {
        return "运生气,运气外泄,治宜资其化源,兼调司天之气";
    }
    // A deficient movement is never told to be held down.
    return excess ? "运克气,运气相争,治宜抑运扶气,调其不和"
                  : "运克气,不及之运虽克其气,其力已衰,治宜扶运和气,调其不和";
}

// Adds to the principle what to go easy on in each half-year, chosen by the element of the ruling
// qi. For 甲子 that is 热药 under 少阴 and then 凉药 under 阳明.
QString TongZhi(int stem, int branch) {
    const QString principle = TongZhiPrinciple(stem, branch);
    const int up = Index(QiElement(SiTian(branch)));
    const int down = Index(QiElement(ZaiQuan(branch)));
    return principle + ";上半年司天" + ElementChar(ElementAt(up)) + "气主事,慎用" + kAvoid[up] +
           ",下半年在泉" + ElementChar(ElementAt(down)) + "气主事,慎用" + kAvoid[down] + ".";
}

// The year's combined treatment: the chapter's own flavours of the year
// first, then, for a qi in excess, the treatments of 至真要大论 for the
// governing qi and the qi in the fountain with the movement's flavour between.
QString HeZhi(int stem, int branch) {
    // Looked up first, so a pair outside the sixty-year cycle throws DoctrineError here before any
    // text is put together.
    const YearPairFlavours& f = FlavoursOfYear(stem, branch);
    const Movement year = YearMovement(stem);
    const int e = Index(year.element);
    const Qi up = SiTian(branch);
    const Qi down = ZaiQuan(branch);
    // Excess is drained and deficiency tonified, each with the flavour belonging to the movement's
    // element: 甲 gives 以苦泻之 and 己 gives 以甘补之, although both are earth.
    const QString middle = IsExcessStem(stem) ? "太过,以" + kDrainFlavour[e] + "泻之"
                                              : "不及,以" + kTonifyFlavour[e] + "补之";
    return "上" + f.upper + ",中" + f.middle + ",下" + f.lower + "(六元正纪大论);气有淫胜者:上" +
           QiName(up) + "司天," + FirstClauses(Facts(up).sitian, 2) + ";中" + MovementCell(year) +
           "运" + middle + ";下" + QiName(down) + "在泉," + FirstClauses(Facts(down).zaiquan, 2) +
           ".";
}

// ---- Texts of the qi steps ----

QString HostGuestSentence(Qi host, Qi guest) {
    // Each relation name is matched literally, and the closing return serves 主克客. The two fires
    // need sentences of their own, as naming their element alone would not tell them apart.
    const HostGuest j = JudgeHostGuest(host, guest);
    const QString h = ElementOf(host);
    const QString g = ElementOf(guest);
    if (j.relation == "同气") {
        return "客主同气,相得而和";
    }
    if (j.relation == "君位臣") {
        return "君火加于相火之位,君位臣则顺,病远害微";
    }
    if (j.relation == "臣位君") {
        return "相火加于君火之位,臣位君则逆,病近害速";
    }
    if (j.relation == "客生主") {
        return "客" + g + "生主" + h + ",相得,顺";
    }
    if (j.relation == "主生客") {
        return "主" + h + "生客" + g + ",相得,顺";
    }
    if (j.relation == "客克主") {
        return "客" + g + "克主" + h + ",不相得,客胜为从";
    }
    return "主" + h + "克客" + g + ",不相得,主胜为逆";
}

// The host–guest analysis of step k under the governing qi (upper == true)
// or the qi in the fountain.
QString RulerAnalysis(int branch, int k, bool upper) {
    // k runs from 0 to 5 and indexes both arrays unchecked. The host comes from the fixed sequence
    // and the guest from the branch.
    const Qi host = HostQi()[k];
    const Qi guest = GuestQi(branch)[k];
    const Qi ruler = upper ? SiTian(branch) : ZaiQuan(branch);
    const QString title = QiShortName(ruler) + (upper ? "司天" : "在泉");
    const QiFacts& f = Facts(ruler);
    QString s = kQiStepLong[k] + "主" + QiName(host) + ",客" + QiName(guest) + "," +
                HostGuestSentence(host, guest) + ";";
    const bool ownHalf = upper ? k <= 2 : k >= 3;
    // Checked before ownHalf, which is true for these two steps as well. k = 2 is the governing
    // qi's own place and k = 5 that of the qi in the fountain.
    if (k == (upper ? 2 : 5)) {
        s += "此步即" + QString(upper ? "司天" : "在泉") + "之位,";
    } else if (ownHalf) {
        s += QString(upper ? "上半年" : "下半年") + title + "主事,";
    } else {
        s += QString(upper ? "此步已入下半年,司天之气渐退," : "此步尚在上半年,在泉之气未盛,");
    }
    // The illness quoted belongs to the ruler of the half-year, not to the guest of this step; the
    // step only decides whether the guest's or the host's text is used.
    const HostGuest j = JudgeHostGuest(host, guest);
    if (j.relation == "客克主") {
        s += title + "客胜则" + (upper ? f.sitianGuestWins : f.zaiquanGuestWins) + ".";
    } else if (j.relation == "主克客") {
        s += title + "主胜则" + (upper ? f.sitianHostWins : f.zaiquanHostWins) + ".";
    } else if (!j.smooth) {
        // With 主克客 handled above, the one unsmooth relation left is 臣位君, which occurs on the
        // second step of 卯 and 酉 years.
        s += "逆则病近,宜早调治.";
    } else {
        s += "客主相得,其病轻浅.";
    }
    return s;
}

// Depends on the step alone, since the host qi are the same every year. This is why QiTable writes
// a single row of it, outside the branch loop.
QString HostTreatment(int k) {
    const Qi host = HostQi()[k];
    const int e = Index(QiElement(host));
    return kQiStepLong[k] + "主气" + QiName(host) + ",自" + kQiStepSpan[k] + ";" +
           ElementChar(ElementAt(e)) + "位之主,其泻以" + kDrainFlavour[e] + ",其补以" +
           kTonifyFlavour[e] + ".";
}

QString GuestTreatment(int branch, int k) {
    const Qi guest = GuestQi(branch)[k];
    const QiFacts& f = Facts(guest);
    QString s =
        kQiStepLong[k] + "客气" + f.name + "," + QiShortName(guest) + "之客," + f.guest + ".";
    // GuestQi puts the governing qi at k = 2 and the qi in the fountain at k = 5, so the guest's
    // own facts already hold the right extra treatment.
    if (k == 2) {
        s += "此步为司天," + f.excess + "淫所胜," + f.sitian + ".";
    } else if (k == 5) {
        s += "此步为在泉," + f.excess + "淫于内," + f.zaiquan + ".";
    }
    return s;
}

QString CombinedTreatment(int branch, int k) {
    const Qi guest = GuestQi(branch)[k];
    const Element g = QiElement(guest);
    // Only the branch is known here, but its parity is that of every stem it can meet. Passing 0
    // or 1 as a stem is therefore enough: 子 meets only excess stems, 丑 only deficient ones.
    const bool excess = IsExcessStem(branch % 2);
    QString s = BranchName(branch) + "年配" + StemsOfParity(branch % 2) + ",岁运皆" +
                (excess ? "太过,宜抑其运气,扶其所不胜" : "不及,宜扶其运气,防所不胜来乘") + ";" +
                kQiStepLong[k] + "客气" + QiName(guest) + "," +
                FirstClauses(Facts(guest).guest, 2) + ",慎用" + kAvoid[Index(g)];
    QString same;
    QString restrained;
    // Sorts the five possible stems by how their movement stands to the guest qi. For the third
    // step of 子 the guest is fire, so 戊 shares its element and 庚, metal, is restrained by it.
    // Stems in other relations add nothing to the text.
    for (int stem = branch % 2; stem < kStemCount; stem += 2) {
        const Element yun = YearMovement(stem).element;
        if (yun == g) {
            same += StemName(stem);
        } else if (Restrains(g, yun)) {
            restrained += StemName(stem);
        }
    }
    if (!same.isEmpty()) {
        s += excess ? ";逢" + same + "年运与客气同为" + ElementChar(g) + ",其气更盛,尤当折之"
                    : ";逢" + same + "年运得客气同气相助,渐趋于平";
    }
    if (!restrained.isEmpty()) {
        s += excess ? ";逢" + restrained + "年运受客气所克,太过得抑"
                    : ";逢" + restrained + "年运受客气所克,更当扶运";
    }
    return s + ".";
}

// The initializer list of QVariant lets one row mix strings and integers, as the last column of
// JiaziTable does.
QVariantList Row(std::initializer_list<QVariant> values) {
    return QVariantList(values);
}

} // namespace

// ---- Tables ----

namespace {
const QStringList kYunColumns = {"属性", "年干", "岁运", "初运", "二运",
                                 "三运", "四运", "终运", "order"};
// Three leading fields, one cell per step and the order make ten columns here and nine for the
// movements. DoctrineRow does not check the count, so callers must pass six cells for this table
// and five for the other.
const QStringList kQiColumns = {"属性", "年支", "岁气", "初气", "气二",
                                "气三", "气四", "气五", "终气", "order"};

// A row of either doctrine table: kind, stem or branch, the year field,
// the step cells and the row's place.
QVariantList DoctrineRow(const QString& kind, const QString& key, const QString& yearField,
                         const QStringList& cells, int order) {
    QVariantList row{kind, key, yearField};
    for (const QString& c : cells) {
        row << c;
    }
    row << order;
    return row;
}

QVariantList YunRow(const QString& kind, const QString& stem, const QString& suiYun,
                    const QStringList& cells, int order) {
    return DoctrineRow(kind, stem, suiYun, cells, order);
}

QVariantList QiRow(const QString& kind, const QString& branch, const QString& suiQi,
                   const QStringList& cells, int order) {
    return DoctrineRow(kind, branch, suiQi, cells, order);
}

QStringList Cells(const std::array<Movement, 5>& steps) {
    QStringList cells;
    for (const Movement& m : steps) {
        cells << MovementCell(m);
    }
    return cells;
}

// Calls f with 0 to 5 in step order. It takes anything callable with an int, both the capturing
// lambdas and the plain function HostTreatment.
template <typename F> QStringList QiCells(F f) {
    QStringList cells;
    for (int k = 0; k < 6; ++k) {
        cells << f(k);
    }
    return cells;
}
} // namespace

Table YunTable() {
    Table t{"yun", kYunColumns, {}};
    t.rows.push_back(YunRow("公历", "", "", {"", "", "", "", ""}, 1));
    t.rows.push_back(YunRow("交司", "", "五步交司",
                            {"大寒日", "春分后十三日", "芒种后十日", "处暑后七日", "立冬后四日"},
                            2));
    // Each stem adds three rows. The order value marks the kind of row and not its position, so
    // all 主运 rows share 3, all 客运 rows 4 and all 客运2 rows 5.
    for (int stem = 0; stem < kStemCount; ++stem) {
        const QString year = MovementCell(YearMovement(stem));
        t.rows.push_back(YunRow("主运", StemName(stem), year, Cells(HostMovements(stem)), 3));
        t.rows.push_back(YunRow("客运", StemName(stem), year, Cells(GuestMovements(stem)), 4));
        t.rows.push_back(
            YunRow("客运2", StemName(stem), year, Cells(GuestMovementsHostTones(stem)), 5));
    }
    t.rows.push_back(YunRow("分析", "", "主客运",
                            {"主运起角,客运起岁运", "主客皆依五行相生", "太少相间,阴阳相承",
                             "客运加主运,察其生克", "终运至来年大寒止"},
                            6));
    return t;
}

Table QiTable() {
    Table t{"qi", kQiColumns, {}};
    // Captured by reference in the lambdas below. They run inside QiCells before it returns, so
    // neither this array nor the per-branch guest array is used after its lifetime.
    const std::array<Qi, 6> host = HostQi();
    t.rows.push_back(QiRow("公历", "", "", {"", "", "", "", "", ""}, 1));
    t.rows.push_back(
        QiRow("交司", "", "六步交司", {"大寒", "春分", "小满", "大暑", "秋分", "小雪"}, 2));
    t.rows.push_back(QiRow("司天在泉", "", "客气位置",
                           {"在泉左间", "司天右间", "司天", "司天左间", "在泉右间", "在泉"}, 3));
    t.rows.push_back(QiRow("主气", "", "主气", QiCells([&](int k) { return QiName(host[k]); }), 4));
    // The order values do not follow the order of insertion: this row carries 7 but is added
    // before the branch rows that carry 5 and 6. A reader wanting the intended sequence has to
    // sort by that column.
    t.rows.push_back(QiRow("主气治则", "", "主气", QiCells(HostTreatment), 7));
    for (int b = 0; b < kBranchCount; ++b) {
        const std::array<Qi, 6> guest = GuestQi(b);
        const QString branch = BranchName(b);
        const QString suiQi = QiShortName(SiTian(b)) + "司天";
        t.rows.push_back(
            QiRow("客气", branch, suiQi, QiCells([&](int k) { return QiName(guest[k]); }), 5));
        t.rows.push_back(QiRow("分析", branch, "客主加临",
                               QiCells([&](int k) { return HostGuestCell(host[k], guest[k]); }),
                               6));
        t.rows.push_back(QiRow("司天客主分析", branch, suiQi,
                               QiCells([&](int k) { return RulerAnalysis(b, k, true); }), 8));
        t.rows.push_back(QiRow("在泉客主分析", branch, QiShortName(ZaiQuan(b)) + "在泉",
                               QiCells([&](int k) { return RulerAnalysis(b, k, false); }), 9));
        t.rows.push_back(QiRow("客气治则", branch, suiQi,
                               QiCells([&](int k) { return GuestTreatment(b, k); }), 10));
        t.rows.push_back(QiRow("运气合治", branch, suiQi,
                               QiCells([&](int k) { return CombinedTreatment(b, k); }), 11));
    }
    return t;
}

Table JiaziTable() {
    Table t{"甲子表",
            {"天干", "地支", "运气同化或异化字样", "运气同化或异化名称", "运气同化或异化判断",
             "平气判断", "运气同治", "运气合治", "是否平气"},
            {}};
    // Advancing both indexes together visits each valid pair once, as 60 is the least common
    // multiple of 10 and 12; i = 12 gives 丙子. It also ensures that HeZhi finds flavours for every
    // row.
    for (int i = 0; i < 60; ++i) {
        const int stem = i % kStemCount;
        const int branch = i % kBranchCount;
        t.rows.push_back(Row(
            {StemName(stem), BranchName(branch), IsTongHua(stem, branch) ? "运气同化" : "运气异化",
             YearNameCell(stem, branch), YearJudgement(stem, branch), PingJudgement(stem, branch),
             TongZhi(stem, branch), HeZhi(stem, branch), IsPingQi(stem, branch) ? 1 : 0}));
    }
    return t;
}

Table TianganHeTable() {
    // A deficient year whose handover day has the stem that combines with the
    // year stem into the year's own element (干德符).
    Table t{"天干合", {"年干", "日干", "判断"}, {}};
    // Starts at 1 and steps by 2 to visit the deficient stems only, giving five rows.
    for (int stem = 1; stem < kStemCount; stem += 2) {
        // The combining stem lies five places away and so has the same year element: 乙 (1) pairs
        // with 庚 (6), and 辛 (7) wraps round to 丙 (2).
        const int day = (stem + 5) % kStemCount;
        // Puts the earlier stem first whichever of the two is the year's: year 辛 with day 丙 is
        // written 丙辛合化水.
        const QString pair = StemName(std::min(stem, day)) + StemName(std::max(stem, day));
        t.rows.push_back(Row({StemName(stem), StemName(day),
                              pair + "合化" + ElementChar(YearMovement(stem).element)}));
    }
    return t;
}

} // namespace doctrine
