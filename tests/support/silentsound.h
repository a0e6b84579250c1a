#pragma once

// The sound engine on its silent output, for tests that play sounds and hear none, with the
// game's sound bank when asked for; what it opened it closes, at the latest when it goes.
class SilentSound {
  public:
    enum class Bank { none, game };

    SilentSound() = default;
    SilentSound(const SilentSound&) = delete;
    SilentSound& operator=(const SilentSound&) = delete;
    ~SilentSound() { close(); }

    // Only the choice of output, for tests that start the engine themselves.
    static void choose();
    static void unchoose();

    bool open(Bank bank = Bank::none);
    void close();

  private:
    bool opened = false;
    bool bankBuilt = false;
};
