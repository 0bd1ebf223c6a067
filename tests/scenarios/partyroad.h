#pragma once

// The road of one party through the screens, with every row it leaves behind checked.
void RunPartyRoad();
