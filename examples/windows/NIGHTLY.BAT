@echo off
rem NIGHTLY.BAT: the night's turns, then the scoreboards.
cd /d C:\BBS\DOORS\HKTD
C:\BBS\BIN\dailyhost.exe >>C:\BBS\LOGS\DAILYHOST.LOG 2>&1
if not %errorlevel%==0 echo dailyhost ended with exit code %errorlevel%.>>C:\BBS\LOGS\DAILYHOST.LOG
C:\BBS\BIN\rankvold.exe /ANSI /GDIR=C:\BBS\DOORS\HKTD\GAME1\ /GNUM=1 >>C:\BBS\LOGS\DAILYHOST.LOG 2>&1
C:\BBS\BIN\rankvold.exe /ANSI /GDIR=C:\BBS\DOORS\HKTD\GAME2\ /GNUM=2 >>C:\BBS\LOGS\DAILYHOST.LOG 2>&1
