// Which step cells the grids paint, and in which element colour.

#include "MAIN.h"

#include <QColor>
#include <QtTest>

class TestColours : public QObject {
    Q_OBJECT

private slots:
    void paintedStepCells_data() {
        QTest::addColumn<QString>("rowKind");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<bool>("yun");
        QTest::addColumn<bool>("qi");
        // Every listed row kind with a first and a last step column.
        QTest::newRow("主运 初运") << "主运"
                                   << "初运" << true << false;
        QTest::newRow("客运 三运") << "客运"
                                   << "三运" << true << false;
        QTest::newRow("客运2 终运") << "客运2"
                                    << "终运" << true << false;
        QTest::newRow("主气 初气") << "主气"
                                   << "初气" << false << true;
        QTest::newRow("客气 气四") << "客气"
                                   << "气四" << false << true;
        QTest::newRow("分析 终气") << "分析"
                                   << "终气" << false << true;
        // The movement table's analysis row is not painted; the qi one is.
        QTest::newRow("分析 初运") << "分析"
                                   << "初运" << false << false;
        QTest::newRow("分析 初气") << "分析"
                                   << "初气" << false << true;
        // Each set belongs to its own grid.
        QTest::newRow("主运 初气") << "主运"
                                   << "初气" << false << false;
        QTest::newRow("客运2 气二") << "客运2"
                                    << "气二" << false << false;
        QTest::newRow("客气 二运") << "客气"
                                   << "二运" << false << false;
        QTest::newRow("客气2 初气") << "客气2"
                                    << "初气" << false << false;
        // Date and handover rows are never painted.
        for (const QString kind : {"公历", "交司", "司天在泉"}) {
            QTest::addRow("%s 初运", qPrintable(kind)) << kind << "初运" << false << false;
            QTest::addRow("%s 终气", qPrintable(kind)) << kind << "终气" << false << false;
        }
        // Columns that hold no step cells.
        for (const QString field : {"属性", "年干", "年支", "岁运", "岁气"}) {
            QTest::addRow("客运 %s", qPrintable(field)) << "客运" << field << false << false;
            QTest::addRow("客气 %s", qPrintable(field)) << "客气" << field << false << false;
        }
        // A title carrying the current-step mark is no field name.
        QTest::newRow("title 初运(现在)") << "主运"
                                          << "初运(现在)" << false << false;
        QTest::newRow("title 初气(现在)") << "分析"
                                          << "初气(现在)" << false << false;
        // Whole-text equality: no trimming, no part matches.
        QTest::newRow("blank before kind") << " 主运"
                                           << "初运" << false << false;
        QTest::newRow("blank after kind") << "客气 "
                                          << "初气" << false << false;
        QTest::newRow("blank after field") << "主运"
                                           << "初运 " << false << false;
        QTest::newRow("full-width 2") << "客运２"
                                      << "终运" << false << false;
        QTest::newRow("part of a kind") << "运"
                                        << "初运" << false << false;
        QTest::newRow("empty kind") << ""
                                    << "初运" << false << false;
        QTest::newRow("empty kind qi") << ""
                                       << "初气" << false << false;
        QTest::newRow("empty field") << "主运"
                                     << "" << false << false;
    }
    void paintedStepCells() {
        QFETCH(QString, rowKind);
        QFETCH(QString, fieldName);
        QFETCH(bool, yun);
        QFETCH(bool, qi);
        QCOMPARE(IsYunCell(rowKind, fieldName), yun);
        QCOMPARE(IsQiCell(rowKind, fieldName), qi);
    }

    void elementColours_data() {
        const QColor silver(192, 192, 192), lime(0, 255, 0), skyBlue(166, 202, 240), red(255, 0, 0),
            yellow(255, 255, 0);
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("only 金") << "少商(金)" << silver;
        QTest::newRow("only 木") << "厥阴风木" << lime;
        QTest::newRow("only 水") << "太阳寒水" << skyBlue;
        QTest::newRow("only 火") << "少阳相火" << red;
        QTest::newRow("only 土") << "太阴湿土" << yellow;
        // The element that comes later in the test order wins, wherever
        // it stands in the text and however often.
        QTest::newRow("金 then 土") << "金土" << yellow;
        QTest::newRow("土 then 金") << "土金" << yellow;
        QTest::newRow("水 and 火") << "主水客火" << red;
        QTest::newRow("火 and 水") << "主火客水" << red;
        QTest::newRow("水 and 木") << "主木客水" << skyBlue;
        QTest::newRow("金 and 木") << "主金客木" << lime;
        QTest::newRow("repeated 金 and one 水") << "金金金水金" << skyBlue;
        QTest::newRow("all five") << "土火水木金" << yellow;
        QTest::newRow("火 and 土") << "主火客土" << yellow;
        // No element character: red, like fire.
        QTest::newRow("empty") << "" << red;
        QTest::newRow("no element") << "大寒日" << red;
        QTest::newRow("a date") << "2024-01-20" << red;
        QTest::newRow("look-alike 玉") << "玉" << red;
        // Whole characters only: 巴痢 holds the bytes of 土 across its two
        // characters in the 8-bit code page, yet names no element.
        QTest::newRow("bytes across characters") << "巴痢" << red;
    }
    void elementColours() {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QCOMPARE(ElementColor(text), colour);
    }
};

QTEST_APPLESS_MAIN(TestColours)
#include "test_colours.moc"
