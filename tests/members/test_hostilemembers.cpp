// Typed texts of every kind through the member records: stored as typed, found by every search
// as typed and by nothing else, and carried through the card operations.
#include "hostiletexts.h"
#include "members/dlgempcx.h"
#include "members/dlgmemxz.h"
#include "members/hycltedit.h"
#include "members/hycltman.h"
#include "members/services/membercards.h"
#include "members/services/memberlevels.h"
#include "members/services/memberquery.h"
#include "members/services/memberrecords.h"
#include "data/sql.h"
#include "widgets/datagrid.h"
#include "testenv.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using HostileText::storedAsTyped;

namespace {
// Runs a built search statement and collects the F_ID of every row in result order, so a test can
// compare a search with an exact list of member ids.
QList<int> ids(const MemberStatement& s)
{
    QList<int> out;
    QSqlQuery q;
    // On failure the list holds only -1, which no saved id equals, so a failed statement fails the
    // comparison with any expected list, an empty one included.
    if (!Sql::run(q, s.sql, s.params)) {
        out << -1; // a statement that fails is never a match
        return out;
    }
    while (q.next())
        out << q.value("F_ID").toInt();
    return out;
}

// Every text field gets the same typed text, the card number, card kind and password included.
// Only the level gets a fixed name instead of it.
MemberRecord memberTyped(const QString& typed)
{
    MemberRecord m;
    m.card = m.name = m.sex = m.movePhone = m.homePhone = m.type = m.unit = m.address = m.postcode = m.minzu = m.email =
        m.zjName = m.zjCode = m.memo = m.password = m.kind = typed;
    m.level = QStringLiteral("普通会员");
    return m;
}

// What a LIKE search for the text finds of the member holding it.
QList<int> likeFinds(const QString& typed, int id) { return HostileText::likeCanFind(typed) ? QList<int>{id} : QList<int>{}; }

// Reads F_hycode from each record the grid holds, in grid order, so a test can check that the grid
// shows exactly one expected card.
QStringList cards(DataGrid* grid)
{
    QStringList out;
    for (int r = 0; r < grid->recordCount(); ++r)
        out << grid->value(r, "F_hycode").toString();
    return out;
}
}

class TestHostileMembers : public QObject {
    Q_OBJECT
private slots:
    void servicesStoreAndFindTheText_data() { HostileText::addRows(); }
    // Each data row of HostileText::addRows supplies one typed text. The test saves one member
    // built wholly from it and carries it through storage, every kind of search, the card
    // operations and the level table.
    void servicesStoreAndFindTheText()
    {
        QFETCH(QString, typed);
        TestEnv env;
        env.loginAs();
        // The typed text also goes in as the password confirmation, so it equals the password
        // field and that check passes.
        const MemberRecords::SaveResult saved = MemberRecords::save(memberTyped(typed), typed);
        QVERIFY2(saved.ok(), qPrintable(saved.failure.error));
        const int id = saved.id;
        // F_IFnew is checked with the others because it stores the card kind, which memberTyped
        // also filled with the typed text.
        for (const char* c : {"F_hycode", "F_name", "F_sex", "F_movePhone", "F_homePhone", "F_type", "F_unit", "F_address",
                              "F_postcode", "F_minzu", "F_email", "F_ZJname", "F_ZJcode", "F_mem", "F_IFnew"}) {
            const QString stored = env.value(QString("select %1 from t_member where F_ID = ?").arg(c), {id}).toString();
            QVERIFY2(storedAsTyped(stored, typed), c);
        }
        // A second member with plain values gives every search something it must not return, and
        // gives the transfer below a source card.
        MemberRecord other = memberTyped(HostileText::plain());
        other.password.clear();
        other.kind = QStringLiteral("会员卡");
        const MemberRecords::SaveResult plainSaved = MemberRecords::save(other, {});
        QVERIFY(plainSaved.ok());
        const int plainId = plainSaved.id;
        // A second save of the same typed card, with no id set, must be refused as a duplicate;
        // the member count of 2 at the end confirms it added nothing.
        QCOMPARE(MemberRecords::save(memberTyped(typed), typed).error, MemberRecords::SaveError::DuplicateCard);

        // findByCard matches the whole number only: the typed text with plain text in front of it
        // finds nothing.
        QCOMPARE(MemberRecords::findByCard(typed).valueOr({}).id, id);
        QVERIFY(!MemberRecords::findByCard(HostileText::plain() + typed).found());
        // These quick searches use LIKE, so whether the member turns up depends on the text;
        // likeFinds gives {id} or an empty list to match.
        for (int type : {MemberQuery::ByCard, MemberQuery::ByName, MemberQuery::ByPhone, MemberQuery::ByNote})
            QCOMPARE(ids(MemberQuery::quickSearch({type, typed})), likeFinds(typed, id));
        MemberQuery::QuickSearch panel;
        panel.panelAll = false;
        for (int type : {MemberQuery::PanelKind, MemberQuery::PanelSex, MemberQuery::PanelMinzu}) {
            panel.panelType = type;
            // Panel values are compared trimmed. Each panel search with the trimmed text must
            // return exactly this member and never the plain one.
            panel.panelValue = typed.trimmed();
            QCOMPARE(ids(MemberQuery::quickSearch(panel)), QList<int>{id});
            if (type != MemberQuery::PanelSex) // offers 男 and 女 only
            {
                const QStringList offered = MemberQuery::panelValues(type).valueOr({});
                QVERIFY(std::any_of(offered.begin(), offered.end(),
                                    [&](const QString& v) { return HostileText::storedAsTyped(v, typed); }));
            }
        }
        // Pointers to the criteria members let one loop set a single box per search while all
        // others stay empty, so each criterion is tested alone.
        QString MemberQuery::MemberCriteria::*const boxes[] = {
            &MemberQuery::MemberCriteria::name,    &MemberQuery::MemberCriteria::sex,
            &MemberQuery::MemberCriteria::movePhone, &MemberQuery::MemberCriteria::type,
            &MemberQuery::MemberCriteria::minzu,   &MemberQuery::MemberCriteria::unit,
            &MemberQuery::MemberCriteria::postcode, &MemberQuery::MemberCriteria::address,
            &MemberQuery::MemberCriteria::homePhone, &MemberQuery::MemberCriteria::email,
            &MemberQuery::MemberCriteria::card,    &MemberQuery::MemberCriteria::kind};
        for (auto box : boxes) {
            MemberQuery::MemberCriteria criteria;
            criteria.*box = typed;
            // The card kind is compared with the stored text exactly, not through LIKE, so it
            // finds the member whatever the typed text is.
            const QList<int> expected = box == &MemberQuery::MemberCriteria::kind ? QList<int>{id} : likeFinds(typed, id);
            QCOMPARE(ids(MemberQuery::advancedSearch(criteria, false)), expected);
        }
        // Both the picker's third argument and its first follow the LIKE rule, as the quick search
        // does.
        QCOMPARE(ids(MemberQuery::picker({}, {}, typed)), likeFinds(typed, id));
        QCOMPARE(ids(MemberQuery::picker(typed, {}, {})), likeFinds(typed, id));

        // card operations address the card by its number as stored
        const QString card = env.value("select F_hycode from t_member where F_ID = ?", {id}).toString();
        // Paid 10 and added 10, with the typed text as memo. This is the only t_xuFeiRec row so
        // far, so the unfiltered select reads it.
        QVERIFY(MemberCards::topUp({id, 10, 10, typed}).ok());
        QVERIFY(storedAsTyped(env.value("select F_memo1 from t_xuFeiRec").toString(), typed));
        // The plain member gets 5, so the two balances read back by card number are 10 and 5.
        QVERIFY(MemberCards::topUp({plainId, 5, 5, {}}).ok());
        QCOMPARE(MemberCards::balanceOf(card).valueOr(-1), 10.0);
        QCOMPARE(MemberCards::balanceOf(HostileText::plain()).valueOr(-1), 5.0);
        // Moving 5 from the plain card to the typed one gives the target 10 + 5 = 15. The typed
        // card's history then holds two rows: its top-up and the incoming transfer.
        const MemberCards::CardResult moved = MemberCards::transfer({plainId, typed, 5});
        QVERIFY(moved.ok());
        QCOMPARE(moved.targetBalance, 15.0);
        QCOMPARE(ids(MemberQuery::cardHistory(card)).size(), 2);
        const QList<MemberCards::CardInfo> found = MemberCards::searchCards(typed).valueOr({});
        // searchCards follows the same LIKE rule, so it finds one card or none as likeFinds says.
        QCOMPARE(found.size(), likeFinds(typed, id).size());
        MemberCards::CardChange change{plainId, {}, typed, {}, {}};
        // Giving the plain member the typed number is refused as a duplicate even though every
        // password in the request is empty.
        QCOMPARE(MemberCards::changeCard(change).error, MemberCards::CardError::DuplicateCard);
        // The old password as the card holds it.
        change = {id, HostileText::storedForm(typed), card + "2", {}, {}};
        // After the change, the balance of 15 follows the new number card + "2", and the first
        // history row, the typed top-up, now carries that number.
        QVERIFY(MemberCards::changeCard(change).ok());
        QCOMPARE(MemberCards::balanceOf(card + "2").valueOr(-1), 15.0);
        QCOMPARE(env.value("select F_HYcode from t_xuFeiRec where F_ID = 1").toString(), card + "2");

        // The level uses the typed text as both code and name, with rate 0.8 and range 0 to 100.
        // rateOf finds it by that name only, and the same code a second time is refused.
        const MemberLevels::LevelResult level = MemberLevels::save({0, typed, typed, 0.8, 0, 100});
        QVERIFY(level.ok());
        QCOMPARE(MemberLevels::rateOf(typed).valueOr(-1), 0.8);
        QVERIFY(!MemberLevels::rateOf(HostileText::plain()).found());
        QCOMPARE(MemberLevels::save({0, typed, typed, 0.8, 0, 100}).error, MemberLevels::LevelError::DuplicateCode);
        // Still two members: the refused save and the card operations added no row to t_member.
        QCOMPARE(env.count("t_member"), 2);
    }

    // The member list's quick search and category panel, the advanced search dialog and the
    // member picker's filter find the member whose values were typed, and only it.
    void searchBoxesFindOnlyTheText_data() { HostileText::addRows(true); }
    // Drives the real member list, the advanced search dialog and the picker dialog with the typed
    // text entered in their boxes; the plain member must never appear.
    void searchBoxesFindOnlyTheText()
    {
        QFETCH(QString, typed);
        TestEnv env;
        env.loginAs();
        QVERIFY(MemberRecords::save(memberTyped(typed), typed).ok());
        MemberRecord other = memberTyped(HostileText::plain());
        other.kind = QStringLiteral("会员卡");
        QVERIFY(MemberRecords::save(other, HostileText::plain()).ok());
        // The grids are expected to show the card number trimmed, as the member was stored.
        const QString card = typed.trimmed();

        TfrmHYcltMan list;
        list.show();
        // The first four entries of ComboBox1 choose the quick search field. With each of them,
        // the typed text must leave only this member in the grid.
        for (int type = 0; type < 4; ++type) {
            list.ComboBox1->setCurrentIndex(type);
            HostileText::enter(list.Edit1, typed);
            QCOMPARE(cards(list.DBGridEh1), QStringList{card});
        }
        list.ComboBox1->setCurrentIndex(0);
        // The category panel switches to the ethnic values. The trimmed text must be exactly one
        // entry there, and choosing its row filters the grid to this member.
        list.cbbListType->setCurrentIndex(MemberQuery::PanelMinzu);
        QList<QTableWidgetItem*> entries = list.vleList->findItems(typed.trimmed(), Qt::MatchExactly);
        QCOMPARE(entries.size(), 1);
        list.vleList->setCurrentCell(entries.first()->row(), 1);
        QCOMPARE(cards(list.DBGridEh1), QStringList{card});
        // Moves the panel selection back to its first row before the advanced search opens.
        list.vleList->setCurrentCell(0, 1);

        // The dialog runs modally, so the work on it is queued with a zero timer. The lambda runs
        // once the modal loop started by the sbGJ click processes events; it fills every text box
        // and presses query.
        QTimer::singleShot(0, [typed] {
            auto* dlg = qobject_cast<TDlgEmpCX*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            for (QWidget* box : QList<QWidget*>{dlg->edtName, dlg->edtMovePhone, dlg->edtType, dlg->edtUnit,
                                                dlg->edtPostcode, dlg->edtAddress, dlg->edtHomePhone, dlg->edtEmail,
                                                dlg->edtHYcode})
                HostileText::enter(box, typed);
            clickButton(dlg, "bbQuery");
        });
        // This returns only after the dialog closes. The list must then report advanced search
        // mode and show only this member.
        clickButton(&list, "sbGJ");
        QVERIFY(list.isAdvancedSearch());
        QCOMPARE(cards(list.DBGridEh1), QStringList{card});

        // The same queued pattern for the picker: the filter gets the typed text, its grid must
        // hold only this card, and activating row 0 picks it. choose then returns that card.
        QTimer::singleShot(0, [typed, card] {
            auto* dlg = qobject_cast<TdlgMemXz*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            shot(dlg, "dlgmemxz");
            HostileText::enter(dlg->edtQryCode, typed);
            clickButton(dlg, "bbQuery");
            QCOMPARE(cards(dlg->DBGridEh1), QStringList{card});
            emit dlg->DBGridEh1->recordActivated(0);
        });
        QCOMPARE(TdlgMemXz::choose(nullptr, {}, TdlgMemXz::OpeningMode), card);
        // No message box was raised at any step of the three screens.
        QVERIFY(env.prompts.messages.isEmpty());
    }

    // Every text box of the member editor stores what was typed.
    void editorSavesTheText_data() { HostileText::addRows(true); }
    // Opens the editor in add mode with the list as its parent. It fills every text box with the
    // typed text, picks a level and enters both passwords, then OK must save exactly one row
    // without a prompt.
    void editorSavesTheText()
    {
        QFETCH(QString, typed);
        TestEnv env;
        env.loginAs();
        TfrmHYcltMan list;
        list.show();
        TfrmHYcltEdit ed(&list, TfrmHYcltEdit::AddMode);
        ed.show();
        const QList<QPair<QWidget*, const char*>> boxes{
            {ed.edthycode, "F_hycode"},     {ed.edtname, "F_name"},         {ed.edtmovephone, "F_movePhone"},
            {ed.edthomephone, "F_homePhone"}, {ed.edtunit, "F_unit"},       {ed.edtaddress, "F_address"},
            {ed.edtpostcode, "F_postcode"}, {ed.cbbminzu, "F_minzu"},       {ed.edtemail, "F_email"},
            {ed.edtZJname, "F_ZJname"},     {ed.edtZJcode, "F_ZJcode"},     {ed.Memo1, "F_mem"}};
        // enter returns what the box actually holds after the typing, and that held text, not the
        // raw typed text, is what each stored column is compared with.
        QStringList held;
        for (const auto& b : boxes)
            held << HostileText::enter(b.first, typed);
        // The level is picked from the drop-down by its text, since the drop-down offers only
        // existing levels.
        ed.cbbjibie->setCurrentIndex(ed.cbbjibie->findText(QStringLiteral("银卡会员")));
        const QString password = HostileText::enter(ed.edtPSword1, typed);
        HostileText::enter(ed.edtPSword2, typed);
        clickButton(&ed, "bbOk");
        // An empty list of prompt texts means that no validation message appeared before the save.
        QCOMPARE(env.prompts.texts(), QStringList{});
        QCOMPARE(env.count("t_member"), 1);
        for (int i = 0; i < boxes.size(); ++i)
            QVERIFY2(storedAsTyped(env.value(QString("select %1 from t_member").arg(boxes[i].second)).toString(), held[i]),
                     boxes[i].second);
        QVERIFY(storedAsTyped(env.value("select F_PSword from t_member").toString(), password));
    }
};
HEWU_TEST(TestHostileMembers)
#include "test_hostilemembers.moc"
