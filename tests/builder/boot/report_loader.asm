; A loader for the boot code's tests: reports over the serial port what the
; boot code handed over and what it left behind, then ends QEMU through the
; debug-exit port. The report, in this order:
;   marker byte (offset 5 of this file, set by the test per copy)
;   DL
;   SS, SP
;   the six stack words, from the top
;   vector 1Eh (offset, segment)
;   the 11 bytes at 0000:7C00
;   the 11 bytes the old vector 1Eh (from the stack) points at
;   CX and DX of the BIOS's drive parameters (interrupt 13h, AH = 08h) for DL
        cpu     386
        bits    16
        org     0x7E00

%include "serial_report.inc"

        db      0xE8, 0x13, 0x00        ; what the boot code checks
        jmp     short report            ; the entry at 7E03
marker: db      0

report:
        push    ss                      ; the stack as it was handed over
        pop     ds
        mov     si, sp
        mov     bp, sp
        xor     ax, ax
        mov     es, ax
        mov     [es:buffer + 1], dl
        mov     [es:buffer + 2], ss
        mov     [es:buffer + 4], sp
        mov     di, buffer + 6
        mov     cx, 6
        rep     movsw                   ; the stack words
        mov     ds, ax
        mov     al, [marker]
        mov     [buffer], al
        mov     si, 0x1E * 4
        movsw
        movsw
        mov     si, 0x7C00
        mov     cx, 11
        rep     movsb
        lds     si, [ss:bp + 6]         ; the old vector
        mov     cx, 11
        rep     movsb
        push    di
        mov     ah, 0x08
        mov     dl, [cs:buffer + 1]
        int     0x13
        pop     di
        xor     ax, ax
        mov     es, ax
        mov     [es:di], cx
        mov     [es:di + 2], dx
        add     di, 4

        push    cs
        pop     ds
        mov     si, buffer
        send_report_and_exit

buffer:
