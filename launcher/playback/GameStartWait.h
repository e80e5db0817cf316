// A game just started is not in the process list at once: Wine takes from a
// few milliseconds to many seconds to start it. Until it shows, a listing
// without the game says nothing about it, and an earlier game seen ending then
// must not be taken for it.
#pragma once

#include <QDateTime>

class TGameStartWait {
public:
    // How long a started game may take to show; one that has not shown by
    // then is taken as never started.
    static constexpr qint64 CLimitMs = 60 * 1000;

    // A game was started at Now. NoGameListed: a listing just before found
    // none, so the next game listed is this one.
    void Started(const QDateTime& Now, bool NoGameListed) {
        FStartedAt = Now;
        FNoGameListed = NoGameListed;
    }
    // What a listing of the processes found. A game listed after a listing
    // without one is the one started; a game listed before that may still be
    // an earlier one, on its way out.
    void Listed(bool GameRuns) {
        if (!GameRuns)
            FNoGameListed = true;
        else if (FNoGameListed)
            FStartedAt = QDateTime();
    }
    // Whether the started game is still awaited at Now; once the limit has
    // passed (or the clock has gone back past the start) it is not again.
    bool Awaited(const QDateTime& Now) {
        const qint64 Since = FStartedAt.isValid() ? FStartedAt.msecsTo(Now) : 0;
        if (Since < 0 || Since >= CLimitMs)
            FStartedAt = QDateTime();
        return FStartedAt.isValid();
    }

private:
    QDateTime FStartedAt; // invalid: no game awaited
    bool FNoGameListed = false;
};
