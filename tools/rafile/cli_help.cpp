/*
 * Holds the whole help page as one constant string. RunCommand prints it in two cases: to the
 * error stream with exit code 2 when no argument is given, and to the output stream with code 0
 * for one of kHelpWords. The page is typed by hand and not generated from the tables, so nothing
 * here follows by itself when a command, a field range or an exit code changes elsewhere. Whoever
 * adds an entry to kTextCommands or moves a limit in the value checks has to carry it into this
 * text as well.
 */
#include "tools/rafile/cli.h"

namespace rafile {

// The view points at a string literal, which lives as long as the program, so a caller may keep it
// and has nothing to free. Several statements in the page mirror assign.cpp and have to change
// with it: RangeOf lets a word reach 65535 and an integer run from -32768 to 32767, SetSwitch
// takes byte values up to 255 for a boolean, and a text of N characters fills a field of N + 1
// bytes, because SetText keeps the first byte for the length. An empty time or date passes there
// too, as the page says.
std::string_view UsageText() {
  // A raw literal keeps each character as typed, so the backslashes and quotes of the page need no
  // escaping and the indentation is printed too. It ends at the first closing parenthesis directly
  // followed by a double quote, so that pair must not occur in the page. The text begins right
  // after the opening parenthesis, as a line break there would print an empty first line, and its
  // last line break is the one the output ends with. In the escape example, the seven typed
  // characters C:\\x8E give six bytes, while the six characters C:\x8E give three.
  return R"(Usage: rafile COMMAND OUT [VALUES...]
       rafile show FILE [KIND]
       rafile diff A B [KIND]
Writes one Remote Access file OUT, replacing it. Record files start from zero
bytes. OUT is written all or nothing: the new bytes go to a fresh file beside
it, which takes OUT's mode and owner, reaches the disk and is then renamed
over it. Only a regular file is replaced (not a directory, FIFO, device or
symbolic link), in a folder rafile may write.

Record files, values as Name=Value:
  rafile exitinfo OUT Name=Value...   EXITINFO.BBS, one record of 2363 bytes
  rafile config OUT Name=Value...     CONFIG.RA (6331 bytes; ConfigVersion
                                      0x200 unless given)
  rafile modem OUT Name=Value...      MODEM.RA (1159 bytes)
  rafile limits OUT --record Name=Value... [--record ...]
                                      LIMITS.RA, 80 bytes a record
  rafile useron OUT --record Name=Value... [--record ...]
                                      USERON.BBS, 214 bytes a record
  rafile language OUT --record Name=Value... [--record ...]
                                      LANGUAGE.RA, 466 bytes a record
  rafile fields KIND                  lists the names of KIND (also: fields
                                      dorinfo)

  Each --record starts the next record; an empty one is a record of zeros.
  Names are those of "rafile fields", in any case. Later assignments win.
  Values by type (a value out of its field's range is an error that names
  the field):
    byte, word, integer, long  decimal, or hexadecimal after 0x; a sign for
                               integer and long
    boolean                    0, 1, true or false (another byte value is
                               kept)
    text N                     cut to N characters. Read from left to right:
                               \\ is one backslash, \xHH the byte HH (two
                               hexadecimal digits), any other backslash
                               itself. So C:\RA\ stays as it is, C:\\x8E is
                               C:\ and the text x8E, and C:\x8E ends in the
                               byte 8E
    time, date                 HH:MM from 00:00 to 23:59, MM-DD-YY with a
                               day of that month, or empty (rafile fields
                               names them)
    N bytes                    byte values separated by commas or blanks,
                               from the field's start; the rest of the field
                               is cleared
    UserFlags                  also flags such as A1,B3 or A1B3 (sets A-D,
                               flags 1-8)
  Numbered entries: MenuStack.N=NAME (N 1-50) in exitinfo; PagingStart.N=HH:MM
  and PagingEnd.N=HH:MM (N 0 Sunday to 6 Saturday) and SysopFunctionKeys.N=TEXT
  (N 1-10) in config.

Other files:
  rafile ral OUT N:COLOUR:TEXT...     a .RAL language file: text number N
                                      (from 1), colour attribute (0 none),
                                      the text with the escapes above; end a
                                      key prompt with \xFF
  rafile dorinfo OUT PORT [Name=Value...]
                                      DORINFO1.DEF; PORT n gives the line
                                      COMn, any other PORT is the fourth line
                                      as it stands
  rafile pagestat OUT VALUE           PageStat.RA holding VALUE (1 paging
                                      hours, 2 sysop not available, 3
                                      available)

Reading files back (KIND, else the file's name, else the size of a file of one
record, such as an EXITINFO.BBS under another name):
  rafile show FILE [KIND]             every named field, Name=Value a line, in
                                      the form the writer takes; "--record"
                                      starts each record of a file of
                                      several; empty numbered entries are
                                      left out. A text shows each backslash
                                      as \\ and each byte outside printable
                                      ASCII as \xHH, so that it has one
                                      reading. To write a file back:
      mapfile -t v < <(rafile show EXITINFO.BBS)
      rafile exitinfo COPY.BBS "${v[@]}"
                                      The files of lines DORINFO1.DEF (any
                                      DORINFOn.DEF; KIND dorinfo), DOOR32.SYS
                                      (door32), DOOR.SYS (doorsys) and
                                      PageStat.RA (pagestat): what each line
                                      holds, Name=Value a line; the password
                                      of DOOR.SYS is shown as
                                      Password=(hidden). A .RAL file (KIND
                                      ral): each text as rafile ral takes
                                      it, N:COLOUR:TEXT a line; a number
                                      before the last with colour 0 and no
                                      text is left out
  rafile diff A B [KIND]              the fields whose bytes differ, "Name:
                                      OLD -> NEW" a line (values as show
                                      prints them), with "record N, " before
                                      the name in a file of several records;
                                      of .RAL files "N: OLD -> NEW" a text,
                                      OLD and NEW as COLOUR:TEXT, or (none)
                                      past a file's last text

show and diff read only regular files: of one record at least its size and at
most 65536 bytes (the bytes after the record, which later versions add, are
not read), of several records whole records up to 1048576 bytes, of lines up
to 65536 bytes, .RAL files up to 65536 bytes, laid out as rafile ral writes
them (a file that is not is refused with what is wrong).

Exit codes: 0 the file was written or the text printed, and for diff no
field differs; 1 diff: some field differs; 2 an error, reported on standard
error naming the file and the reason (OUT is then as it was and nothing is
left beside it), or the output could not be written.
rafile --help (or -h, or help) prints this text, rafile --version the version.
)";
}

}  // namespace rafile
