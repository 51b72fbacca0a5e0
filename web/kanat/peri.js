// Peri Bahçesi Kanatları: four pastel fairy lobes dotted with flowers, and small blossoms that
// float around them.
(window.veltoKanatlar ??= {}).peri = (() => {
  let doku = null;
  return {
    async hazirla(THREE) {
      if (doku) return;
      const t = document.createElement('canvas');
      t.width = t.height = 256;
      const c = t.getContext('2d');
      const lob = (x, y, rx, ry, a, renk1, renk2) => {
        const g = c.createRadialGradient(20, 128, 10, x, y, Math.max(rx, ry));
        g.addColorStop(0, renk1);
        g.addColorStop(1, renk2);
        c.fillStyle = g;
        c.strokeStyle = 'rgba(255,255,255,0.95)';
        c.lineWidth = 4;
        c.beginPath();
        c.ellipse(x, y, rx, ry, a, 0, Math.PI * 2);
        c.fill();
        c.stroke();
      };
      lob(120, 80, 105, 62, -0.5, 'rgba(190,255,240,0.95)', 'rgba(255,170,230,0.95)');
      lob(95, 175, 72, 48, 0.55, 'rgba(220,255,200,0.95)', 'rgba(170,200,255,0.95)');
      const renkler = ['#ff6fa8', '#ffe066', '#b388ff', '#ffffff'];
      for (let i = 0; i < 26; i++) {
        const x = 40 + ((i * 67) % 170);
        const y = 40 + ((i * 43) % 170);
        if (c.getImageData(x, y, 1, 1).data[3] < 200) continue;
        c.fillStyle = renkler[i % 4];
        for (let k = 0; k < 5; k++) {
          c.beginPath();
          c.arc(x + Math.cos(k * 1.256) * 4, y + Math.sin(k * 1.256) * 4, 3, 0, Math.PI * 2);
          c.fill();
        }
        c.fillStyle = '#ffb300';
        c.fillRect(x - 1.5, y - 1.5, 3, 3);
      }
      doku = new THREE.CanvasTexture(t);
      doku.colorSpace = THREE.SRGBColorSpace;
    },
    tak(THREE) {
      const nesne = new THREE.Group();
      const g = new THREE.PlaneGeometry(26, 26).translate(13, 0, 0);
      const m = new THREE.MeshLambertMaterial({ map: doku, alphaTest: 0.3, side: THREE.DoubleSide });
      const sol = new THREE.Mesh(g, m);
      const sag = new THREE.Mesh(g, m);
      sag.scale.x = -1;
      sol.castShadow = sag.castShadow = true;
      const cicekler = new THREE.Group();
      const renkler = [0xff6fa8, 0xffe066, 0xb388ff];
      for (let i = 0; i < 9; i++) {
        const c = new THREE.Mesh(new THREE.BoxGeometry(1.2, 1.2, 1.2), new THREE.MeshLambertMaterial({ color: renkler[i % 3] }));
        c.position.set(Math.sin(i * 2.1) * 18, Math.cos(i * 1.7) * 9, -4);
        cicekler.add(c);
      }
      nesne.add(sol, sag, cicekler);
      return {
        nesne,
        kare(t) {
          const a = 0.5 + Math.sin(t * 5) * 0.22;
          sol.rotation.y = a;
          sag.rotation.y = -a;
          cicekler.children.forEach((c, i) => {
            c.position.y = Math.cos(i * 1.7) * 9 + Math.sin(t * 1.5 + i) * 1.5;
            c.rotation.set(t + i, t * 0.7, 0);
          });
        },
      };
    },
  };
})();
