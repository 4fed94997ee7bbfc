; A DOS program that shows the printable ASCII characters, 20h to 7Eh, in
; the first 95 cells of an otherwise blank text screen without a cursor, and
; waits: a screenshot of it tells which character a cell of the same
; emulator's screen shows.
        cpu     8086
        bits    16
        org     0x100

        mov     ah, 0x01                ; no cursor
        mov     cx, 0x2000
        int     0x10

        cld
        mov     ax, 0xB800
        mov     es, ax
        xor     di, di
        mov     ax, 0x0720              ; blanks, light grey on black
        mov     cx, 80 * 25
        rep     stosw

        xor     di, di
        mov     al, 0x20
next_character:
        stosw
        inc     al
        cmp     al, 0x7F
        jb      next_character

wait_here:
        sti
        hlt
        jmp     short wait_here
