#pragma once
// Control and resource identifiers, shared by the program, its resources
// and the test driver that operates the window.

#define BRIMWELL_FILE1 101
#define BRIMWELL_TEXT1 102
#define BRIMWELL_TEXT2 103
#define BRIMWELL_FINISH 104
#define BRIMWELL_LABEL1 105
#define BRIMWELL_LIST1 106
#define BRIMWELL_PROGRESSBAR1 107
#define BRIMWELL_EXIT1 108
#define BRIMWELL_PREVIEW 109
#define BRIMWELL_LABEL2 110
#define BRIMWELL_LABEL3 111
#define BRIMWELL_IMAGE1 112
#define BRIMWELL_GAME_NOTICE 113
#define BRIMWELL_SELECTION_COUNT 114
#define BRIMWELL_RESTORE 201
#define BRIMWELL_ADD_FILES 202
#define BRIMWELL_GAME_FOLDER 205
#define BRIMWELL_CHOOSE_GAME 206
#define BRIMWELL_SAVE_PACK 207
#define BRIMWELL_START_GAME 208
#define BRIMWELL_MAKE_HAT 209
// The selection list's right-click menu.
#define BRIMWELL_SELECTION_REMOVE 301
#define BRIMWELL_SELECTION_REMOVE_ALL 302
#define BRIMWELL_SELECTION_MOVE_UP 303
#define BRIMWELL_SELECTION_MOVE_DOWN 304
// The catalogue's right-click menu.
#define BRIMWELL_CATALOGUE_PLACEMENT 305
#define BRIMWELL_CATALOGUE_ADD 306
// The placement dialog: the hat's name, its nine numbers in the game, then
// nine in the hat menu (position x y z, orientation x y z, scale x y z), the
// three boxes and the button that fills in the defaults.
#define BRIMWELL_PLACEMENT_DIALOG 400
#define BRIMWELL_PLACEMENT_HAT 401
#define BRIMWELL_PLACEMENT_DEFAULTS 402
#define BRIMWELL_PLACEMENT_GLASSES 403
#define BRIMWELL_PLACEMENT_TASH 404
#define BRIMWELL_PLACEMENT_EYEBROW 405
#define BRIMWELL_PLACEMENT_NUMBER 410
// The line that says which line of a placement file did not read.
#define BRIMWELL_PLACEMENT_PROBLEM 430

// The box that says the next step after a run started with the mouse.
#define BRIMWELL_NEXT_STEP_DIALOG 450
#define BRIMWELL_NEXT_STEP_TEXT 451
#define BRIMWELL_NEXT_STEP_HIDE 452

// The "Make a hat from a 3D model" dialog: the model's name, the hat drawn,
// its counts and its name box.
#define BRIMWELL_MAKE_HAT_DIALOG 460
#define BRIMWELL_MAKE_HAT_MODEL 461
#define BRIMWELL_MAKE_HAT_PREVIEW 462
#define BRIMWELL_MAKE_HAT_COUNTS 463
#define BRIMWELL_MAKE_HAT_NAME 464

#define BRIMWELL_ICON 1
#define BRIMWELL_BACKGROUND 2
#define BRIMWELL_ACCELERATORS 3

#define BRIMWELL_WINDOW_CLASS L"BrimwellMainWindow"
