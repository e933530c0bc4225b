@echo off
rem NIGHTLY.BAT: the night's turns, then every game's scoreboard and the
rem door's overview of its games (Games.ANS and so on, in the door), for the
rem Task Scheduler or the board program's nightly event. It ends with
rem dailyhost's exit code when that is not 0, else with the first failed
rem board's, else 0, so that Last Run Result says how the night went.
rem Change the folders, the games and the styles to yours; a folder may
rem hold blanks.
setlocal
set DOOR=C:\BBS\DOORS\HKTD
set BIN=C:\BBS\BIN
set LOGS=C:\BBS\LOGS
set GAMES=1 2
set STYLES=ANSI
rem Without its folder no line could be logged and no program would run.
if not exist "%LOGS%\" mkdir "%LOGS%"
set OUT=%LOGS%\NIGHTLY.OUT
if not exist "%DOOR%\" goto nodoor
cd /d "%DOOR%"
rem dailyhost's own log, DAILYHOST.LOG, has a dated line for every event;
rem what the programs say goes to NIGHTLY.OUT.
"%BIN%\dailyhost.exe" "--log=%LOGS%\DAILYHOST.LOG" --time-limit=20m --backup=7 >>"%OUT%" 2>&1
set NIGHT=%errorlevel%
if not "%NIGHT%"=="0" >>"%OUT%" echo dailyhost ended with exit code %NIGHT%.
rem A stopped night (Ctrl+C, the console closed, logoff) makes no board.
if "%NIGHT%"=="-1073741510" exit /b %NIGHT%
set BOARDS=0
for %%g in (%GAMES%) do for %%s in (%STYLES%) do call :board %%g %%s
for %%s in (%STYLES%) do call :overview %%s
if not "%NIGHT%"=="0" exit /b %NIGHT%
exit /b %BOARDS%

:board
"%BIN%\rankvold.exe" /%2 "/GDIR=%DOOR%\GAME%1\" /GNUM=%1 >>"%OUT%" 2>&1
set CODE=%errorlevel%
if "%CODE%"=="0" goto :eof
>>"%OUT%" echo GAME%1: the %2 board ended with exit code %CODE%.
if "%BOARDS%"=="0" set BOARDS=%CODE%
goto :eof

:overview
"%BIN%\rankvold.exe" /%1 "/DOOR=%DOOR%" >>"%OUT%" 2>&1
set CODE=%errorlevel%
if "%CODE%"=="0" goto :eof
>>"%OUT%" echo The door's %1 overview ended with exit code %CODE%.
if "%BOARDS%"=="0" set BOARDS=%CODE%
goto :eof

:nodoor
>>"%OUT%" echo The door folder %DOOR% was not found.
exit /b 3
