#pragma once
// The scene configuration of the sound manager: the bank's clips, the theme loops (built in the
// background, each asked for when it first plays) and the song's beat for loop changes. Every
// scene that plays sound starts with it; the first one made stays for the whole game.
class SoundManager;

SoundManager* BuildSoundManager();
