#pragma once
// Resource identifiers shared by shutdown_timer.rc and the C++ code; plain defines, since the
// resource compiler reads this file too.

// The application icon; the lowest icon id, so the shell shows it for the executable.
#define IDI_APP_ICON 1
// The title-bar picture, an icon with one image per resolution (24 pixels at 96 dpi); load it
// with LoadImageW at the size wanted and the closest image is taken.
#define IDI_TITLE_POWER 2

// ---- texts of the string table (common/texts.h); %1 .. %9 are placeholders ----------------

// The main window's captions.
#define IDS_TITLE 100
#define IDS_CAPTION_ABOUT 101
#define IDS_CAPTION_MINIMIZE 102
#define IDS_CAPTION_CLOSE 103
#define IDS_CAPTION_SHUTDOWN 104
#define IDS_CAPTION_HIBERNATE 105
#define IDS_CAPTION_MIT_ABFRAGE 106
#define IDS_CAPTION_HOURS 107
#define IDS_CAPTION_MINUTES 108
#define IDS_CAPTION_START 109
#define IDS_CAPTION_STOP 110

// The status line: idle, and the countdown's formats (%2 and the minutes have two digits).
#define IDS_STATUS_IDLE 200
#define IDS_STATUS_DAYS 201
#define IDS_STATUS_HOURS 202
#define IDS_STATUS_MINUTES 203
#define IDS_STATUS_SECONDS 204

// The question at expiry, the About box and the notice before a power action.
#define IDS_CONFIRM_CAPTION 300
#define IDS_ASK_SHUTDOWN 301
#define IDS_ASK_HIBERNATE 302
#define IDS_ABOUT 303
#define IDS_NOTICE_SHUTDOWN_SECONDS 310
#define IDS_NOTICE_SHUTDOWN_ONE_SECOND 311
#define IDS_NOTICE_HIBERNATE_SECONDS 312
#define IDS_NOTICE_HIBERNATE_ONE_SECOND 313
#define IDS_NOTICE_CANCEL 314
#define IDS_NOTICE_EXTEND 315
// A power action the system did not carry out: the message (%1 is the reason), the program's
// own reasons, and the reason `powercfg /requests` shows while a countdown keeps the PC awake.
#define IDS_POWER_OFF_REFUSED 320
#define IDS_HIBERNATE_REFUSED 321
#define IDS_POWER_REASON_NO_CODE 322
#define IDS_POWER_REASON_NO_PRIVILEGE 323
#define IDS_POWER_REASON_HIBERNATE_NOT_ALLOWED 324
#define IDS_POWER_REASON_SUSPEND_NOT_ALLOWED 325
#define IDS_POWER_REASON_NOT_NT 326
#define IDS_POWER_REQUEST_REASON 327

// The window menu and waiting for a program to end.
#define IDS_MENU_START_AFTER 340
#define IDS_MENU_ABOUT 341
#define IDS_MENU_NO_PROGRAMS 342
#define IDS_MENU_PROGRAM 343
#define IDS_STATUS_WAITING 344
#define IDS_PROGRAM_NOT_WATCHED 345
#define IDS_PROGRAM_NOT_RUNNING 346
#define IDS_PROCESS_NOT_RUNNING 347
#define IDS_WINDOW_MENU_FAILED 348
// The window menu's "Starten um …" and "Zeitplan …", their dialogs, and the clock-time field
// of every dialog.
#define IDS_MENU_START_AT 1200
#define IDS_MENU_PLAN 1201
#define IDS_MENU_PLAN_SHOWN 1202
#define IDS_MENU_PLAN_MOVED 1203
#define IDS_MENU_PLAN_NOT_A_PLAN 1204
#define IDS_DIALOG_BAD_TIME 1210
#define IDS_DIALOG_CLOCK_UNIT 1211
#define IDS_START_AT_TITLE 1220
#define IDS_START_AT_LABEL 1221
#define IDS_START_AT_DIALOG_FAILED 1222
#define IDS_PLAN_TITLE 1230
#define IDS_PLAN_EVERY 1231
#define IDS_PLAN_AT 1232
#define IDS_PLAN_ACTION 1233
#define IDS_PLAN_ASK 1234
#define IDS_PLAN_WAKE 1235
#define IDS_PLAN_SAVE 1236
#define IDS_PLAN_REMOVE 1237
#define IDS_PLAN_NO_DAY 1238
#define IDS_PLAN_NOTE_OTHER_PROGRAM 1239
#define IDS_PLAN_NOTE_NOT_A_PLAN 1240
#define IDS_PLAN_DIALOG_FAILED 1241

// The command line: how to use it, and what can be wrong with one.
#define IDS_USAGE 400
#define IDS_REFUSED_COMMAND_LINE 401
#define IDS_CMD_UNKNOWN_SWITCH 402
#define IDS_CMD_MISSING_VALUE 403
#define IDS_CMD_BAD_VALUE 404
#define IDS_CMD_DELAY_TOO_LONG 405
#define IDS_CMD_EXTRA_WORD 406
#define IDS_CMD_REPEATED 407
#define IDS_CMD_CONFLICT 408
#define IDS_CMD_NO_HIBERNATION 409
#define IDS_CMD_NOT_UNICODE 410
#define IDS_AT_LOCAL_TIME_FAILED 440

// Errors of the program and of the system it runs on.
#define IDS_ERROR_CAPTION 500
#define IDS_UNKNOWN_ERROR 501
#define IDS_INTERNAL_ERROR 502
#define IDS_SYSTEM_FAILURE 503
#define IDS_ERROR_CODE 504
#define IDS_DELAY_TOO_LONG 505
#define IDS_TEXT_NOT_UNICODE 506
#define IDS_FONT_FAILED 510
#define IDS_CONTROL_CLASS_FAILED 511
#define IDS_WINDOW_CLASS_FAILED 512
#define IDS_MAIN_WINDOW_FAILED 513
#define IDS_CONTROL_FAILED 514
#define IDS_SPIN_ARROWS_FAILED 515
#define IDS_TIMER_FAILED 516
#define IDS_NOTICE_CLASS_FAILED 517
#define IDS_NOTICE_FAILED 518
#define IDS_PROGRAM_PATH_UNKNOWN 519
#define IDS_PROGRAM_PATH_UNKNOWN_BECAUSE 520

// Files and the settings store.
#define IDS_FILE_NOT_READ 600
#define IDS_FILE_NOT_SAVED 601
#define IDS_FOLDER_NOT_CREATED 602
#define IDS_SETTINGS_NOT_READ 603
#define IDS_SETTINGS_FOLDER_NOT_UNICODE 604
#define IDS_NOT_A_WHOLE_NUMBER 605
#define IDS_NOT_A_WHOLE_NUMBER_AT 606

// The XML documents.
#define IDS_XML_NOT_WELL_FORMED 700
#define IDS_XML_NOT_WELL_FORMED_AT 701
#define IDS_XML_NOT_WELL_FORMED_BECAUSE 702
#define IDS_XML_NOT_WELL_FORMED_AT_BECAUSE 703
#define IDS_XML_NOT_WELL_FORMED_AT_OFFSET 704
#define IDS_XML_NO_DTD 705
#define IDS_XML_NO_ROOT 706
#define IDS_XML_ONE_ROOT 707
#define IDS_XML_TEXT_OUTSIDE_ROOT 708
#define IDS_XML_BAD_CHARACTER 709
#define IDS_XML_INCOMPLETE_REFERENCE 710
#define IDS_XML_UNKNOWN_ENTITY 711
#define IDS_XML_LESS_THAN_IN_ATTRIBUTE 712
#define IDS_XML_ATTRIBUTE_TWICE 713
#define IDS_XML_NODE_NOT_CREATED 714
#define IDS_XML_NODE_NOT_DELETED 715
#define IDS_XML_ATTRIBUTE_NOT_SET 716
#define IDS_XML_ATTRIBUTE_INDEX 717
#define IDS_XML_NODE_INDEX 718
#define IDS_MSXML_MISSING 720
#define IDS_MSXML_CALL 721
#define IDS_MSXML_NO_RESULT 722
// What a failed MSXML call was asked for, named in the two messages above.
#define IDS_MSXML_NODE_NAME 730
#define IDS_MSXML_NODE_TEXT 731
#define IDS_MSXML_NODE_TYPE 732
#define IDS_MSXML_CHILD_COUNT 733
#define IDS_MSXML_CHILD_NODES 734
#define IDS_MSXML_LAST_CHILD 735
#define IDS_MSXML_FIRST_NODE 736
#define IDS_MSXML_PARENT 737
#define IDS_MSXML_ELEMENT 738
#define IDS_MSXML_CREATE_ELEMENT 739
#define IDS_MSXML_CREATE_TEXT 740
#define IDS_MSXML_APPEND_NODE 741
#define IDS_MSXML_INSERT_NODE 742
#define IDS_MSXML_DELETE_NODE 743
#define IDS_MSXML_ATTRIBUTE 744
#define IDS_MSXML_ATTRIBUTES 745
#define IDS_MSXML_ATTRIBUTE_COUNT 746
#define IDS_MSXML_READ_ATTRIBUTE 747
#define IDS_MSXML_SET_ATTRIBUTE 748
#define IDS_MSXML_DOCUMENT 749
#define IDS_MSXML_DOCUMENT_TYPE 750
#define IDS_MSXML_ROOT 751
#define IDS_MSXML_SAVE 752
#define IDS_MSXML_STREAM 753
#define IDS_MSXML_DECLARATION 754

// More actions at the end: the window menu's "Bei Ablauf", the actions' names, the idle status,
// questions, notices, refusals, the command line's refusal and the reports of an action that
// the system accepted but did not carry out.
#define IDS_MENU_AT_EXPIRY 1000
#define IDS_ACTION_POWER_OFF 1001
#define IDS_ACTION_HIBERNATE 1002
#define IDS_ACTION_SLEEP 1003
#define IDS_ACTION_RESTART 1004
#define IDS_ACTION_LOG_OFF 1005
#define IDS_ACTION_LOCK 1006
#define IDS_STATUS_AT_EXPIRY 1007
#define IDS_MENU_ACTION_POWER_OFF 1520
#define IDS_MENU_ACTION_HIBERNATE 1521
#define IDS_MENU_ACTION_SLEEP 1522
#define IDS_MENU_ACTION_RESTART 1523
#define IDS_MENU_ACTION_LOG_OFF 1524
#define IDS_MENU_ACTION_LOCK 1525
#define IDS_ASK_SLEEP 1010
#define IDS_ASK_RESTART 1011
#define IDS_ASK_LOG_OFF 1012
#define IDS_ASK_LOCK 1013
#define IDS_NOTICE_SLEEP_SECONDS 1020
#define IDS_NOTICE_SLEEP_ONE_SECOND 1021
#define IDS_NOTICE_RESTART_SECONDS 1022
#define IDS_NOTICE_RESTART_ONE_SECOND 1023
#define IDS_NOTICE_LOG_OFF_SECONDS 1024
#define IDS_NOTICE_LOG_OFF_ONE_SECOND 1025
#define IDS_NOTICE_LOCK_SECONDS 1026
#define IDS_NOTICE_LOCK_ONE_SECOND 1027
#define IDS_SLEEP_REFUSED 1030
#define IDS_RESTART_REFUSED 1031
#define IDS_LOG_OFF_REFUSED 1032
#define IDS_LOCK_REFUSED 1033
#define IDS_CMD_NO_SLEEP 1040
#define IDS_NOT_RESTARTED 1041
#define IDS_NOT_LOGGED_OFF 1042
// The program a user means: an entry for a program running in a console host, and the hosts'
// names as users know them.
#define IDS_MENU_PROGRAM_IN_HOST 960
#define IDS_HOST_COMMAND_PROMPT 961
#define IDS_HOST_POWERSHELL 962
#define IDS_HOST_TERMINAL 963
// The report after a power action that did not end the session.
#define IDS_POWER_OFF_NOT_CARRIED_OUT 800
// Waiting for a quiet PC: the window menu's entry, the status line, the dialog, the switches.
#define IDS_MENU_START_QUIET 900
#define IDS_QUIET_STATUS_STARTING 901
#define IDS_QUIET_STATUS_BUSY 902
#define IDS_QUIET_STATUS_QUIET 903
#define IDS_QUIET_NETWORK_VALUE 904
#define IDS_QUIET_CPU_VALUE 905
#define IDS_QUIET_INPUT_VALUE 906
#define IDS_QUIET_NETWORK_UNREADABLE 907
#define IDS_QUIET_CPU_UNREADABLE 908
#define IDS_QUIET_INPUT_UNREADABLE 909
#define IDS_QUIET_RATE_KB 910
#define IDS_QUIET_RATE_MB 911
#define IDS_QUIET_PERCENT 912
#define IDS_QUIET_NOT_READABLE 913
#define IDS_QUIET_NETWORK_NAME 914
#define IDS_QUIET_CPU_NAME 915
#define IDS_QUIET_INPUT_NAME 916
#define IDS_QUIET_NO_MEASURE 917
#define IDS_QUIET_DIALOG_TITLE 920
#define IDS_QUIET_NETWORK_CHECK 921
#define IDS_QUIET_NETWORK_UNIT 922
#define IDS_QUIET_CPU_CHECK 923
#define IDS_QUIET_CPU_UNIT 924
#define IDS_QUIET_INPUT_CHECK 925
#define IDS_QUIET_PERIOD_BEFORE 926
#define IDS_QUIET_PERIOD_UNIT 927
#define IDS_DIALOG_OK 928
#define IDS_DIALOG_CANCEL 929
#define IDS_QUIET_NOW 930
#define IDS_QUIET_LAST_INPUT 931
#define IDS_QUIET_MEASURING 932
#define IDS_DIALOG_BAD_NUMBER 933
#define IDS_QUIET_DIALOG_FAILED 934
#define IDS_CMD_WITHOUT_IDLE 940
#define IDS_CMD_NO_MEASURE 941
// What current Windows does without a word otherwise.
#define IDS_POWER_REASON_NO_SHUTDOWN_RIGHT 1100
#define IDS_OTHER_USERS_WARNING 1101
#define IDS_NOT_LOCKED 1102
#define IDS_RUNNING_COPY_UNREACHABLE 1103
#define IDS_RUNNING_COPY_UNREACHABLE_WINDOW 1530
// A plan in the Task Scheduler, and a start at a clock time.
#define IDS_CMD_WITHOUT_PLAN 1110
#define IDS_PLAN_SAVE_FAILED 1111
#define IDS_PLAN_READ_FAILED 1112
#define IDS_PLAN_REMOVE_FAILED 1113
#define IDS_PLAN_NO_USER 1114
#define IDS_PLAN_SERVICE_NOT_RUNNING 1115
// The wait for quiet's sound and disks.
#define IDS_QUIET_SOUND_VALUE 1300
#define IDS_QUIET_SOUND_UNREADABLE 1301
#define IDS_QUIET_DISK_VALUE 1302
#define IDS_QUIET_DISK_UNREADABLE 1303
#define IDS_QUIET_SOUND_NAME 1304
#define IDS_QUIET_DISK_NAME 1305
#define IDS_SOUND_LEVEL 1306
#define IDS_SOUND_SILENT 1307
#define IDS_QUIET_SOUND_CHECK 1310
#define IDS_QUIET_DISK_CHECK 1311
#define IDS_QUIET_DISK_UNIT 1312
#define IDS_QUIET_NOT_MEASURABLE 1313
// What screen readers say where the window shows a glyph or a field follows no label of its
// own, and "+10 Min" in the window menu.
#define IDS_NAME_ABOUT 1470
#define IDS_NAME_MINIMIZE 1471
#define IDS_NAME_CLOSE 1472
#define IDS_DIALOG_FIELD_NAME 1473
#define IDS_MENU_EXTEND 1474
// A start that comes late, and another user at the PC.
#define IDS_CMD_WITHOUT_AT 1400
#define IDS_STATUS_PLAN_MISSED 1401
#define IDS_POWER_OFF_HELD_FOR_OTHER_USER 1402
#define IDS_RESTART_HELD_FOR_OTHER_USER 1403
