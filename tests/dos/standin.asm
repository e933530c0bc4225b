; STANDIN.COM: the tests' own DOS program. Under DOSBox it plays both the
; VGA Planets host and the computer player (copied as HOST.EXE and
; CPLAYER.EXE: DOS loads a file without the "MZ" mark as a .COM, whatever
; its name), so that the wrappers are tried on a real DOS program.
;
; Its notes, ARGS.TXT and EXITCODE.TXT, are in the directory that the
; first word of its command tail names (the host's C:\GAME1, the computer
; player's GAME1), or else in D:\, the folder it was started from.
;
; Each run:
; 1. appends one line to ARGS.TXT: the command tail exactly as DOS handed
;    it over (PSP 81h), between [ and ];
; 2. when the first word is a directory in absolute DOS form (d:\NAME),
;    takes it as a game directory: rewrites its Error.Log with the turn of
;    line 4, columns 18-21, plus one (0 plus one without a number there),
;    and its Score.Log with one race whose score is the new turn;
; 3. exits with the errorlevel written in EXITCODE.TXT (decimal, 0-255),
;    or 0 when there is none.
; A DOS call that fails ends it with errorlevel 250.
;
; Assemble: nasm -f bin -o STANDIN.COM standin.asm

        cpu     8086
        org     100h

CR      equ     13
LF      equ     10
TURNCOL equ     18              ; the turn's first column on line 4

start:
        cld
        ; The first word, as a name.
        mov     si, 81h
.blank: lodsb
        cmp     al, ' '
        je      .blank
        cmp     al, 9
        je      .blank
        dec     si
        mov     [wordStart], si
        mov     di, path
.word:  lodsb
        cmp     al, ' '         ; blank, tab or the CR that ends the tail
        jbe     .named
        stosb
        jmp     .word
.named: mov     [pathEnd], di
        mov     byte [di], 0

        ; The notes' folder: the word when it names a directory, else D:.
        mov     di, notes
        mov     si, dDrive
        cmp     byte [path], 0
        je      .notes
        mov     dx, path
        mov     ax, 4300h       ; get attributes
        int     21h
        jc      .notes
        test    cl, 10h         ; a directory
        jz      .notes
        mov     si, path
.notes: call    copyText
        mov     al, '\'
        stosb
        mov     [notesEnd], di

        ; 1. "[" tail "]" CR LF, appended to ARGS.TXT.
        mov     di, outText
        mov     al, '['
        stosb
        mov     si, 81h
        mov     cl, [80h]
        xor     ch, ch
        rep     movsb
        mov     si, argsEnd
        mov     cx, argsEndLen
        rep     movsb
        push    di
        mov     si, argsName
        call    notesPath
        pop     di
        mov     dx, notes
        call    openAppend
        call    writeOut

        ; 2. A first word "d:\..." names the game directory.
        mov     si, [wordStart]
        cmp     word [si+1], ':' | ('\' << 8)
        jne     exitCode
        mov     di, [pathEnd]
        mov     si, errorLogName
        call    copyName

        ; The old turn: none when Error.Log cannot be read.
        xor     bx, bx
        mov     [turn], bx
        mov     dx, path
        mov     ax, 3D00h       ; open for reading
        int     21h
        jc      .newTurn
        mov     bx, ax
        mov     dx, buffer
        mov     cx, bufferSize
        mov     ah, 3Fh         ; read
        int     21h
        jc      fail
        push    ax
        mov     ah, 3Eh         ; close
        int     21h
        pop     cx              ; bytes read
        call    readTurn
.newTurn:
        inc     word [turn]

        ; Error.Log anew, the new turn on line 4.
        mov     di, outText
        mov     si, errorHead
        mov     cx, errorHeadLen
        rep     movsb
        mov     ax, [turn]
        mov     cx, 1
        call    putNumber
        mov     si, errorTail
        mov     cx, errorTailLen
        rep     movsb
        call    createPath
        call    writeOut

        ; Score.Log anew: the header and one race, scoring the turn.
        mov     di, [pathEnd]
        mov     si, scoreLogName
        call    copyName
        mov     di, outText
        mov     si, scoreHead
        mov     cx, scoreHeadLen
        rep     movsb
        mov     ax, [turn]
        mov     cx, 7           ; columns 15-21
        call    putNumber
        mov     si, scoreTail
        mov     cx, scoreTailLen
        rep     movsb
        call    createPath
        call    writeOut

        ; 3. The errorlevel from EXITCODE.TXT.
exitCode:
        mov     si, exitName
        call    notesPath
        xor     bx, bx
        mov     dx, notes
        mov     ax, 3D00h
        int     21h
        jc      .exit
        mov     bx, ax
        mov     dx, buffer
        mov     cx, 8
        mov     ah, 3Fh
        int     21h
        jc      fail
        push    ax
        mov     ah, 3Eh
        int     21h
        pop     cx
        mov     si, buffer
        call    readNumber
.exit:  mov     al, bl
        mov     ah, 4Ch
        int     21h

fail:   mov     ax, 4CFAh       ; errorlevel 250
        int     21h

; Line 4 of the CX bytes at buffer: its number at column 18 into [turn].
readTurn:
        mov     si, buffer
        mov     dl, 3           ; line ends to pass
.line:  jcxz    .none
        lodsb
        dec     cx
        cmp     al, CR
        jne     .line
        jcxz    .none
        cmp     byte [si], LF   ; LF after CR belongs to the line end
        jne     .next
        inc     si
        dec     cx
.next:  dec     dl
        jnz     .line
        ; Columns 1-17 of line 4 hold no line end.
        mov     dx, TURNCOL - 1
.column:
        jcxz    .none
        lodsb
        dec     cx
        cmp     al, CR
        je      .none
        dec     dx
        jnz     .column
        cmp     cx, 4           ; columns 18-21 at most
        jbe     .blanks
        mov     cx, 4
.blanks:
        jcxz    .none
        cmp     byte [si], ' '
        jne     .digits
        inc     si
        dec     cx
        jmp     .blanks
.digits:
        call    readNumber
        mov     [turn], bx
.none:  ret

; BX: the decimal digits at SI, at most CX of them (up to the first
; other character).
readNumber:
        xor     bx, bx
.digit: jcxz    .done
        lodsb
        sub     al, '0'
        cmp     al, 9
        ja      .done
        xor     ah, ah
        xchg    ax, bx
        mov     dx, 10
        mul     dx
        add     bx, ax
        loop    .digit
.done:  ret

; AX in decimal at DI, right-aligned in CX columns; DI moves on.
putNumber:
        mov     bx, 10
        xor     si, si          ; digits on the stack
.divide:
        xor     dx, dx
        div     bx
        push    dx
        inc     si
        test    ax, ax
        jnz     .divide
.pad:   cmp     cx, si
        jbe     .digit
        mov     al, ' '
        stosb
        dec     cx
        jmp     .pad
.digit: pop     ax
        add     al, '0'
        stosb
        dec     si
        jnz     .digit
        ret

; The name at SI after the notes' folder: the note's path at notes.
notesPath:
        mov     di, [notesEnd]
        ; falls through

; The name at SI, with its NUL, copied to DI: the file in the game
; directory.
copyName:
        lodsb
        stosb
        test    al, al
        jnz     copyName
        ret

; The text at SI up to its NUL, copied to DI without it.
copyText:
        lodsb
        test    al, al
        jz      .done
        stosb
        jmp     copyText
.done:  ret

; BX: the file at DX opened for writing at its end, created when missing.
openAppend:
        mov     ax, 3D01h       ; open for writing
        int     21h
        jnc     .opened
        mov     ah, 3Ch         ; create
        xor     cx, cx
        int     21h
        jc      fail
.opened:
        mov     bx, ax
        mov     ax, 4202h       ; to the end
        xor     cx, cx
        xor     dx, dx
        int     21h
        jc      fail
        ret

; BX: the file at path, created or emptied.
createPath:
        mov     dx, path
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      fail
        mov     bx, ax
        ret

; Writes outText up to DI to the file BX, and closes it.
writeOut:
        mov     dx, outText
        mov     cx, di
        sub     cx, dx
        mov     ah, 40h
        int     21h
        jc      fail
        cmp     ax, cx
        jne     fail
        mov     ah, 3Eh
        int     21h
        jc      fail
        ret

dDrive          db      'D:', 0
argsName        db      'ARGS.TXT', 0
exitName        db      'EXITCODE.TXT', 0
errorLogName    db      '\ERROR.LOG', 0
scoreLogName    db      '\SCORE.LOG', 0
argsEnd         db      ']', CR, LF
argsEndLen      equ     $ - argsEnd
errorHead       db      'Host run started', CR, LF
                db      'Checking player files', CR, LF
                db      'All turn files received', CR, LF
                db      'Processing turn: '
errorHeadLen    equ     $ - errorHead
errorTail       db      CR, LF, 'Host run complete', CR, LF
errorTailLen    equ     $ - errorTail
scoreHead       db      'Race         Score     Planets  Bases     Ships     Freighters', CR, LF
                times 61 db '-'
                db      CR, LF
                db      ' Robots       '
scoreHeadLen    equ     $ - scoreHead
; Planets 10, bases 1, ships 5, freighters 2, each at the end of its
; columns (24-27, 33-36, 43-47, 53-57).
scoreTail       db      '    10'
                times 8 db ' '
                db      '1'
                times 10 db ' '
                db      '5'
                times 9 db ' '
                db      '2', CR, LF
scoreTailLen    equ     $ - scoreTail

        section .bss
bufferSize      equ     1024
buffer          resb    bufferSize
outText             resb    1024
path            resb    140
pathEnd         resw    1
wordStart       resw    1
notes           resb    160
notesEnd        resw    1
turn            resw    1
