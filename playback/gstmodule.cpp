#include "playback/enginemodule.h"
#include "playback/gstplayer.h"

// The entry point the program looks up once it has loaded this module.
extern "C" Q_DECL_EXPORT IMediaPlayer *sondrel_make_media_player()
{
    return new TGstPlayer;
}
