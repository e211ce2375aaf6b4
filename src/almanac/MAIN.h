#pragma once
// The main window, the almanac state and the almanac's logic. The logic is
// split by concern over MAIN_*.cpp behind this one header.

#include "platform/ComboBox.h"
#include "platform/DBGrid.h"
#include "platform/Database.h"
#include "platform/DateTime.h"
#include "platform/Form.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace Ui {
class TfrmMain;
}

using platform::TDateTime;

class TfrmMain : public platform::TForm {
    Q_OBJECT
public:
    // Builds the controls and components, then connects the database and
    // opens both grid queries; each failure is reported and creation goes
    // on. Throws EOleError when the data-access layer cannot be created.
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Controls of the stored layout.
    QPlainTextEdit* memyear;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    platform::TComboBox* ComboBox1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button7;
    platform::TDBGrid* DBGrid1;
    platform::TDBGrid* DBGrid2;

    // Database components.
    platform::TADOConnection* ADOConnection1;
    platform::TDataSource* DataSource1;
    platform::TDataSource* DataSource2;
    platform::TADOQuery* ADOQuery1;
    platform::TADOQuery* ADOQuery2;
    platform::TADOQuery* ADOgongli;
    platform::TADOQuery* ADOtemp;

    // Event handlers.
    void FormShow(QObject* Sender);
    void ComboBox1CloseUp(QObject* Sender);

    // The grids: element colours and the current cell.
    void DBGrid1DrawColumnCell(QObject* Sender, const QRect& Rect, int DataCol,
                               platform::TColumn* Column, platform::TGridDrawState State);
    void DBGrid2DrawColumnCell(QObject* Sender, const QRect& Rect, int DataCol,
                               platform::TColumn* Column, platform::TGridDrawState State);
    void DBGrid1CellClick(platform::TColumn* Column);
    void DBGrid2CellClick(platform::TColumn* Column);
    void DBGrid1Exit(QObject* Sender);
    void DBGrid2Exit(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid2DblClick(QObject* Sender);

    // The whole-year analysis and the analysis of the current cell.
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);

    // The reference documents and the about window.
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void Button5Click(QObject* Sender);
    void Button6Click(QObject* Sender);
    void Button7Click(QObject* Sender);

    // The year set-up and its steps.
    void ShowYear(int Year);
    void UpdateGongliRows(int Y);
    void ResetColumnTitles();
    void MarkCurrentSteps();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BindEvents();
    void ConnectDatabase();

    std::unique_ptr<Ui::TfrmMain> ui;
};

extern TfrmMain* frmMain;

// Stems and branches.
void GanName(int index, QString& name);
void ZhiName(int index, QString& name);
void YearGanZhi(int year, QString& gan, QString& zhi);
void DayGan(TDateTime day, QString& gan);

// Painted step cells and their element colours.
bool IsYunCell(const QString& rowKind, const QString& fieldName);
bool IsQiCell(const QString& rowKind, const QString& fieldName);
QColor ElementColor(const QString& cellText);

// The almanac state, overwritten by each year set-up.
extern TDateTime NowTime;
extern TDateTime YearStartDate;
extern TDateTime NextYearStartDate;
extern QString SuiYun;
extern QString SiTian;
extern QString ZaiQuan;
extern QString NianGan;
extern QString NianZhi;
extern QString CurrentRowKind;
extern QString CurrentFieldName;
extern QString CurrentCellText;
extern bool YearIsPingQi;
extern TDateTime YunStepStarts[6];
extern TDateTime QiStepStarts[7];

// Puts every state variable back to its start value (for a fresh start-up).
void ResetAlmanacState();
