#include "data/session.h"

LoginValues& Login()
{
    static LoginValues values;
    return values;
}
