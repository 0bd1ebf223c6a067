/*
 * Runs RunPartyRoad as a single Qt Test case of this test class.
 */
#include "partyroad.h"
#include "testenv.h"
#include <QTest>

class TestPartyRoad : public QObject {
    Q_OBJECT
private slots:
    void onePartyFromReservationToHandover() { RunPartyRoad(); }
};

HEWU_TEST(TestPartyRoad)
#include "test_party_road.moc"
