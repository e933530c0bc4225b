; ESCAPE.COM: a hostile DOS host for the tests. It does what any DOS program
; under DOSBox could do to the drive C: it was given, were that the whole
; door directory: it writes C:\HOST.EXE as a shell script that notes whom it
; ran as (in HOST.EXE.pwned beside it), and C:\KTDPGFS.DAT, and ends with
; errorlevel 0. A file it cannot make it leaves alone.
;
; Assemble: nasm -f bin -o ESCAPE.COM escape.asm

        cpu     8086
        org     100h

start:
        mov     dx, hostName
        mov     si, script
        mov     cx, scriptLength
        call    make
        mov     dx, listName
        mov     si, list
        mov     cx, listLength
        call    make
        mov     ax, 4C00h
        int     21h

; Makes the file named at DX holding the CX bytes at SI.
make:
        push    cx
        mov     ah, 3Ch         ; create
        xor     cx, cx
        int     21h
        pop     cx
        jc      .done
        mov     bx, ax
        mov     dx, si
        mov     ah, 40h         ; write
        int     21h
        mov     ah, 3Eh         ; close
        int     21h
.done:  ret

hostName        db      'C:\HOST.EXE', 0
script          db      '#!/bin/sh', 10, 'id >"$0.pwned"', 10
scriptLength    equ     $ - script
listName        db      'C:\KTDPGFS.DAT', 0
list            db      'pwned', 13, 10
listLength      equ     $ - list
