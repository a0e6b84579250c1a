#include "silentsound.h"

#include "audio/soundbank.h"
#include "audio/yse.h"

#include <cstdlib>

// Windows' C runtime has neither setenv nor unsetenv; an empty value there takes the name out.
void SilentSound::choose() {
#ifdef _WIN32
    _putenv_s("VANTREL_AUDIO", "silent");
#else
    setenv("VANTREL_AUDIO", "silent", 1);
#endif
}

void SilentSound::unchoose() {
#ifdef _WIN32
    _putenv_s("VANTREL_AUDIO", "");
#else
    unsetenv("VANTREL_AUDIO");
#endif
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
