/*
 * Fills the fixed answers; fields not set here stay zero.
 */
#include "platform/host.h"

hostanswers host_query() {
    hostanswers answers{};
    answers.dosmajor = 7;
    answers.dosminor = 10;
    answers.winversionresult = -1;
    answers.desqviewlow = 0xFF;
    return answers;
}
