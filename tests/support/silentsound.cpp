#include "silentsound.h"

#include "audio/soundbank.h"
#include "audio/yse.h"

#include <cstdlib>

void SilentSound::choose() {
    setenv("VANTREL_AUDIO", "silent", 1);
}

void SilentSound::unchoose() {
    unsetenv("VANTREL_AUDIO");
}

bool SilentSound::open(Bank bank) {
    choose();
    opened = YSE::System().init();
    if (opened && bank == Bank::game) {
        buildSoundBank();
        bankBuilt = true;
    }
    return opened;
}

void SilentSound::close() {
    if (bankBuilt)
        destroySoundBank();
    bankBuilt = false;
    if (opened)
        YSE::System().close();
    opened = false;
    unchoose();
}
